#include "members/forms/ShouKaUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace MemberFormKit;

TShouKaForm::TShouKaForm(QWidget* parent, const char* objectName, const QString& caption, const QString& heading)
    : Window(parent, objectName, caption)
{
    auto* band = titleBand(this, heading, &m_heading);
    m_Edit1 = edit(this, "Edit1");
    m_ComboBox1 = list(this, "ComboBox1", CardVocabulary::discountModes());
    m_Edit3 = edit(this, "Edit3", QStringLiteral("0"));
    m_Edit4 = edit(this, "Edit4", QStringLiteral("100"));
    m_Edit5 = edit(this, "Edit5", QStringLiteral("0"), true);
    m_ComboBox2 = list(this, "ComboBox2", CardVocabulary::cardTypes());
    m_Edit2 = edit(this, "Edit2");
    m_MaskEdit1 = edit(this, "MaskEdit1");
    m_MaskEdit1->setEchoMode(QLineEdit::Password);
    m_Edit7 = edit(this, "Edit7");
    m_Edit8 = edit(this, "Edit8");
    m_DateTimePicker1 = datePicker(this, "DateTimePicker1", noDate());
    m_DateTimePicker1->setMinimumDate(noDate());
    m_DateTimePicker1->setSpecialValueText(QStringLiteral("未填"));
    m_Edit10 = edit(this, "Edit10");
    m_CheckBox1 = check(this, "CheckBox1", "期限消费");
    m_DateTimePicker2 = datePicker(this, "DateTimePicker2", Clock::today().addYears(1));
    m_DateTimePicker2->setMinimumDate(noDate());
    m_DateTimePicker2->setSpecialValueText(QStringLiteral("未填"));
    m_Edit12 = edit(this, "Edit12", QString(), true);
    m_Edit13 = edit(this, "Edit13", QString(), true);
    m_ComboBox4 = list(this, "ComboBox4", {});
    m_ComboBox4->setEnabled(false);
    m_Memo1 = new QPlainTextEdit(this);
    m_Memo1->setObjectName(QStringLiteral("Memo1"));
    m_Memo1->setMaximumHeight(60);
    auto* photo = label(this, "Image1", QStringLiteral("照片(双击选择右键清空)"));
    photo->setFrameShape(QFrame::Box);
    photo->setAlignment(Qt::AlignCenter);
    photo->setMinimumSize(120, 140);
    m_Button1 = button(this, "Button1", "保存");
    m_Button2 = button(this, "Button2", "取消");

    m_grid = new QGridLayout;
    auto add = [this](int row, int col, const char* caption, QWidget* field) {
        m_grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col * 2);
        m_grid->addWidget(field, row, col * 2 + 1);
    };
    auto* discount = new QHBoxLayout;
    discount->addWidget(m_Edit4);
    discount->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* discountBox = new QWidget(this);
    discountBox->setLayout(discount);
    discount->setContentsMargins(0, 0, 0, 0);
    add(0, 0, "卡号:", m_Edit1);
    add(0, 1, "优惠方式:", m_ComboBox1);
    add(1, 0, "金额:", m_Edit3);
    add(1, 1, "折扣:", discountBox);
    add(2, 0, "卡费:", m_Edit5);
    add(2, 1, "类型:", m_ComboBox2);
    add(3, 0, "姓名:", m_Edit2);
    add(3, 1, "密码:", m_MaskEdit1);
    add(4, 0, "证件号:", m_Edit7);
    add(4, 1, "手机:", m_Edit8);
    add(5, 0, "生日:", m_DateTimePicker1);
    add(5, 1, "电话:", m_Edit10);
    m_grid->addWidget(m_CheckBox1, 6, 0);
    add(6, 1, "期限:", m_DateTimePicker2);
    add(7, 0, "积分结算时间:", m_Edit12);
    add(7, 1, "积分:", m_Edit13);
    add(8, 0, "级别:", m_ComboBox4);
    add(9, 0, "备注:", m_Memo1);
    m_grid->addWidget(m_Memo1, 9, 1, 1, 3);

    m_extra = new QWidget(this);
    auto* body = new QHBoxLayout;
    body->addLayout(m_grid, 1);
    body->addWidget(photo, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_Button1);
    buttons->addWidget(m_Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(body);
    layout->addWidget(m_extra);
    layout->addLayout(buttons);
    connect(m_Button2, &QPushButton::clicked, this, &QWidget::close);
    enterMovesFocus({m_Edit1, m_ComboBox1, m_Edit3, m_Edit4, m_Edit5, m_ComboBox2, m_Edit2, m_MaskEdit1, m_Edit7,
                     m_Edit8, m_DateTimePicker1, m_Edit10, m_CheckBox1, m_DateTimePicker2, m_Edit12, m_Edit13,
                     m_ComboBox4});
}

QDate TShouKaForm::dateOf(const QDateEdit* picker)
{
    return picker->date() == noDate() ? QDate() : picker->date();
}

CardRecord TShouKaForm::readFields() const
{
    CardRecord c;
    c.cardNo = m_Edit1->text().trimmed();
    c.mode = m_ComboBox1->currentText();
    c.discount = typedNumber(m_Edit4->text(), QStringLiteral("折扣"));
    if (c.discount < 0 || c.discount > 100)
        throw CardError(QStringLiteral("“折扣”必须在0到100之间"));
    c.type = m_ComboBox2->currentText();
    c.holder = m_Edit2->text();
    c.password = m_MaskEdit1->text();
    c.idNumber = m_Edit7->text();
    c.mobile = m_Edit8->text();
    c.birthday = dateOf(m_DateTimePicker1);
    c.phone = m_Edit10->text();
    c.limited = m_CheckBox1->isChecked();
    c.periodEnd = dateOf(m_DateTimePicker2);
    c.level = m_ComboBox4->isEnabled() ? m_ComboBox4->currentText() : QString();
    c.remark = m_Memo1->toPlainText();
    return c;
}

void TShouKaForm::fillFields(const CardRecord& card)
{
    m_Edit1->setText(card.cardNo);
    const int mode = m_ComboBox1->findText(card.mode);
    if (mode >= 0)
        m_ComboBox1->setCurrentIndex(mode);
    m_Edit3->setText(TextFormat::amountText(card.balance));
    m_Edit4->setText(TextFormat::amountText(card.discount));
    m_Edit5->setText(TextFormat::amountText(card.fee));
    const int type = m_ComboBox2->findText(card.type);
    if (type >= 0)
        m_ComboBox2->setCurrentIndex(type);
    m_Edit2->setText(card.holder);
    m_MaskEdit1->clear();
    m_Edit7->setText(card.idNumber);
    m_Edit8->setText(card.mobile);
    m_DateTimePicker1->setDate(card.birthday.isValid() ? card.birthday : noDate());
    m_Edit10->setText(card.phone);
    m_CheckBox1->setChecked(card.limited);
    m_DateTimePicker2->setDate(card.periodEnd.isValid() ? card.periodEnd : noDate());
    m_Edit12->setText(card.settlement.isValid() ? TextFormat::dateTimeText(card.settlement) : QString());
    m_Edit13->setText(TextFormat::amountText(card.points));
    m_ComboBox4->clear();
    if (!card.level.isEmpty())
        m_ComboBox4->addItem(card.level);
    m_Memo1->setPlainText(card.remark);
}
