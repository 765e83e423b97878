/*
 * Builds the card layout shared by the issue and edit windows. Fields sit in a two-column grid
 * beside a photo box, with an empty m_extra widget and the save and cancel buttons below.
 * fillFields copies a MemberCard into the widgets. readFields reads the editable ones back,
 * range-checking the discount. Both map the noDate sentinel to an invalid QDate and back. Cancel
 * only closes; derived windows connect the save button and may reroute cancel.
 */
#include "members/forms/ShouKaUnit.h"

#include "common/Clock.h"
#include "common/StoredNumber.h"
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
    m_cardNo = edit(this, "Edit1");
    m_discountMode = list(this, "ComboBox1", CardVocabulary::discountModes());
    m_amount = edit(this, "Edit3", QStringLiteral("0"));
    m_discount = edit(this, "Edit4", QStringLiteral("100"));
    m_cardFee = edit(this, "Edit5", QStringLiteral("0"), true);
    m_cardType = list(this, "ComboBox2", CardVocabulary::cardTypes());
    m_holder = edit(this, "Edit2");
    m_password = edit(this, "MaskEdit1");
    m_password->setEchoMode(QLineEdit::Password);
    m_idNumber = edit(this, "Edit7");
    m_mobile = edit(this, "Edit8");
    // Setting the sentinel as the minimum lets QDateEdit show the special text 未填 whenever the
    // date sits at 1900-01-01.
    m_birthday = datePicker(this, "DateTimePicker1", noDate());
    m_birthday->setMinimumDate(noDate());
    m_birthday->setSpecialValueText(QStringLiteral("未填"));
    m_phone = edit(this, "Edit10");
    m_limitedCheck = check(this, "CheckBox1", "期限消费");
    // The period end starts one year after today.
    m_periodEnd = datePicker(this, "DateTimePicker2", Clock::today().addYears(1));
    m_periodEnd->setMinimumDate(noDate());
    m_periodEnd->setSpecialValueText(QStringLiteral("未填"));
    m_settlementTime = edit(this, "Edit12", QString(), true);
    // The whole date and time in sight, also on a 1024 x 768 screen.
    m_settlementTime->setMinimumWidth(
        m_settlementTime->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16);
    m_points = edit(this, "Edit13", QString(), true);
    m_level = list(this, "ComboBox4", {});
    m_level->setEnabled(false);
    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("Memo1"));
    m_remark->setMaximumHeight(60);
    auto* photo = label(this, "Image1", QStringLiteral("照片(双击选择右键清空)"));
    photo->setFrameShape(QFrame::Box);
    photo->setAlignment(Qt::AlignCenter);
    photo->setWordWrap(true); // the caption wraps inside the box instead of being cut at its edges
    photo->setMinimumSize(120, 140);
    m_confirmButton = button(this, "Button1", "保存");
    m_cancelButton = button(this, "Button2", "取消");

    m_grid = new QGridLayout;
    // Each field takes two grid columns: its label at col*2 and itself at col*2+1. For example,
    // (1, 1) puts 折扣 in column 2 and the discount box in column 3.
    auto add = [this](int row, int col, const char* caption, QWidget* field) {
        m_grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col * 2);
        m_grid->addWidget(field, row, col * 2 + 1);
    };
    auto* discount = new QHBoxLayout;
    discount->addWidget(m_discount);
    discount->addWidget(new QLabel(QStringLiteral("%"), this));
    auto* discountBox = new QWidget(this);
    discountBox->setLayout(discount);
    discount->setContentsMargins(0, 0, 0, 0);
    add(0, 0, "卡号:", m_cardNo);
    add(0, 1, "优惠方式:", m_discountMode);
    add(1, 0, "金额:", m_amount);
    add(1, 1, "折扣:", discountBox);
    add(2, 0, "卡费:", m_cardFee);
    add(2, 1, "类型:", m_cardType);
    add(3, 0, "姓名:", m_holder);
    add(3, 1, "密码:", m_password);
    add(4, 0, "证件号:", m_idNumber);
    add(4, 1, "手机:", m_mobile);
    add(5, 0, "生日:", m_birthday);
    add(5, 1, "电话:", m_phone);
    // The check box carries its own text, so it sits in column 0 with no separate label.
    m_grid->addWidget(m_limitedCheck, 6, 0);
    add(6, 1, "期限:", m_periodEnd);
    add(7, 0, "积分结算时间:", m_settlementTime);
    add(7, 1, "积分:", m_points);
    add(8, 0, "级别:", m_level);
    add(9, 0, "备注:", m_remark);
    // The remark then spans columns 1 to 3 of row 9, wider than one field.
    m_grid->addWidget(m_remark, 9, 1, 1, 3);

    // m_extra stays empty here; derived windows add their own group into it.
    m_extra = new QWidget(this);
    auto* body = new QHBoxLayout;
    body->addLayout(m_grid, 1);
    body->addWidget(photo, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(body);
    layout->addWidget(m_extra);
    layout->addLayout(buttons);
    // TShouKaForm1 disconnects this so that cancel goes through its own slot.
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    enterMovesFocus({m_cardNo, m_discountMode, m_amount, m_discount, m_cardFee, m_cardType, m_holder, m_password,
                     m_idNumber, m_mobile, m_birthday, m_phone, m_limitedCheck, m_periodEnd, m_settlementTime, m_points,
                     m_level});
}

QDate TShouKaForm::dateOf(const QDateEdit* picker)
{
    // The sentinel becomes an invalid QDate, meaning no date. For example 1900-01-01 gives
    // QDate(), and any other date passes through unchanged.
    return picker->date() == noDate() ? QDate() : picker->date();
}

MemberCard TShouKaForm::readFields() const
{
    // Amount, fee, settlement time and points are not read back; only fillFields writes them.
    MemberCard c;
    c.cardNo = m_cardNo->text().trimmed();
    c.mode = m_discountMode->currentText();
    const double discount = typedNumber(m_discount->text(), QStringLiteral("折扣"));
    // The value is stored before the range check, but a refusal throws, so the half-filled card is
    // never returned.
    c.percent = discount;
    if (discount < 0 || discount > 100)
        throw CardError(QStringLiteral("“折扣”必须在0到100之间"));
    c.cardType = m_cardType->currentText();
    c.holder = m_holder->text();
    c.password = m_password->text();
    c.idNumber = m_idNumber->text();
    c.mobile = m_mobile->text();
    c.birthday = dateOf(m_birthday);
    c.phone = m_phone->text();
    c.limited = m_limitedCheck->isChecked();
    c.periodEnd = dateOf(m_periodEnd);
    // A disabled level list yields an empty level.
    c.level = m_level->isEnabled() ? m_level->currentText() : QString();
    c.remark = m_remark->toPlainText();
    return c;
}

void TShouKaForm::fillFields(const MemberCard& card)
{
    m_cardNo->setText(card.cardNo);
    const int mode = m_discountMode->findText(card.mode);
    // A mode not in the list leaves the previous selection; the card type is handled the same way
    // below.
    if (mode >= 0)
        m_discountMode->setCurrentIndex(mode);
    m_amount->setText(TextFormat::amountText(card.balance));
    // When StoredNumber::read yields nothing, the field shows 100.
    m_discount->setText(TextFormat::amountText(StoredNumber::read(card.percent, 100.0).value_or(100)));
    m_cardFee->setText(TextFormat::amountText(card.fee));
    const int type = m_cardType->findText(card.cardType);
    if (type >= 0)
        m_cardType->setCurrentIndex(type);
    m_holder->setText(card.holder);
    // The stored password is never copied into the form.
    m_password->clear();
    m_idNumber->setText(card.idNumber);
    m_mobile->setText(card.mobile);
    // A card without a birthday gets the sentinel, so the field shows 未填; the period end is
    // handled the same way.
    m_birthday->setDate(card.birthday.isValid() ? card.birthday : noDate());
    m_phone->setText(card.phone);
    m_limitedCheck->setChecked(card.limited);
    m_periodEnd->setDate(card.periodEnd.isValid() ? card.periodEnd : noDate());
    // An invalid settlement time leaves the field empty.
    m_settlementTime->setText(card.settlement.isValid() ? TextFormat::dateTimeText(card.settlement) : QString());
    m_points->setText(TextFormat::amountText(card.points));
    // The level list holds only the card's own level, or nothing.
    m_level->clear();
    if (!card.level.isEmpty())
        m_level->addItem(card.level);
    m_remark->setPlainText(card.remark);
}
