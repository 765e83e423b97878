#include "members/forms/PLShouKaUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace MemberFormKit;

TPLShouKaForm::TPLShouKaForm(QWidget* parent) : Window(parent, "TPLShouKaForm", QStringLiteral("批量售卡"))
{
    auto* group = new QGroupBox(QStringLiteral("批量售卡"), this);
    m_Edit1 = edit(group, "Edit1");
    m_Edit2 = edit(group, "Edit2");
    m_Edit3 = edit(group, "Edit3");
    m_Edit4 = edit(group, "Edit4");
    m_Edit5 = edit(group, "Edit5", QStringLiteral("0"));
    m_Edit6 = edit(group, "Edit6", QStringLiteral("100"));
    m_ComboBox1 = list(group, "ComboBox1", CardVocabulary::batchCardTypes());
    m_Edit7 = edit(group, "Edit7");
    m_Edit7->setEchoMode(QLineEdit::Password);
    m_Edit8 = edit(group, "Edit8");
    m_CheckBox1 = check(group, "CheckBox1", "限期消费");
    m_DateTimePicker1 = datePicker(group, "DateTimePicker1", Clock::today().addYears(1));
    m_Edit9 = edit(group, "Edit9", QStringLiteral("0"), true);
    m_ComboBox2 = list(group, "ComboBox2", {});
    m_ComboBox2->setEnabled(false);
    m_Memo1 = new QPlainTextEdit(group);
    m_Memo1->setObjectName(QStringLiteral("Memo1"));
    m_Memo1->setMaximumHeight(60);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("卡号前缀："), m_Edit1);
    form->addRow(QStringLiteral("序号长度："), m_Edit2);
    auto* range = new QHBoxLayout;
    range->addWidget(m_Edit3);
    range->addWidget(new QLabel(QStringLiteral("到："), group));
    range->addWidget(m_Edit4);
    form->addRow(QStringLiteral("序号从："), range);
    form->addRow(QStringLiteral("预存金额："), m_Edit5);
    form->addRow(QStringLiteral("折扣："), m_Edit6);
    form->addRow(QStringLiteral("类型："), m_ComboBox1);
    form->addRow(QStringLiteral("初始密码："), m_Edit7);
    form->addRow(QStringLiteral("单位名称："), m_Edit8);
    auto* period = new QHBoxLayout;
    period->addWidget(m_CheckBox1);
    period->addWidget(new QLabel(QStringLiteral("期限："), group));
    period->addWidget(m_DateTimePicker1);
    form->addRow(period);
    form->addRow(QStringLiteral("可消费次数："), m_Edit9);
    form->addRow(QStringLiteral("级别："), m_ComboBox2);
    form->addRow(QStringLiteral("备注："), m_Memo1);
    auto* ok = button(this, "Button1", "确定");
    auto* cancel = button(this, "Button2", "取消");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    enterMovesFocus({m_Edit1, m_Edit2, m_Edit3, m_Edit4, m_Edit5, m_Edit6, m_ComboBox1, m_Edit7, m_Edit8, m_CheckBox1,
                     m_DateTimePicker1, m_Edit9, m_ComboBox2});
    connect(m_ComboBox1, &QComboBox::currentIndexChanged, this, &TPLShouKaForm::ComboBox1Change);
    connect(m_ComboBox2, &QComboBox::currentIndexChanged, this, &TPLShouKaForm::ComboBox2Change);
    connect(ok, &QPushButton::clicked, this, &TPLShouKaForm::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TPLShouKaForm::ComboBox1Change()
{
    const QString type = m_ComboBox1->currentText();
    if (type == CardVocabulary::upgradeCard()) {
        guard(this, [this] {
            m_ComboBox2->blockSignals(true);
            m_ComboBox2->clear();
            m_ComboBox2->addItems(CardDesk(db()).levelNames());
            m_ComboBox2->setCurrentIndex(m_ComboBox2->count() > 0 ? 0 : -1);
            m_ComboBox2->blockSignals(false);
            m_ComboBox2->setEnabled(true);
            ComboBox2Change();
        });
    } else if (type == CardVocabulary::countingCard()) {
        setReadOnly(m_Edit9, false);
    } else if (CardVocabulary::takesDeposits(type)) {
        setReadOnly(m_Edit5, false);
    } else {
        m_ComboBox2->setEnabled(false);
        m_ComboBox2->setCurrentIndex(-1);
        setReadOnly(m_Edit6, false);
        setReadOnly(m_Edit9, true);
        m_Edit5->setText(QStringLiteral("0"));
        setReadOnly(m_Edit5, true);
    }
}

void TPLShouKaForm::ComboBox2Change()
{
    if (!m_ComboBox2->isEnabled() || m_ComboBox2->currentIndex() < 0)
        return;
    guard(this, [this] {
        if (const std::optional<double> zk = CardDesk(db()).levelDiscount(m_ComboBox2->currentText()))
            m_Edit6->setText(TextFormat::amountText(*zk));
        setReadOnly(m_Edit6, true);
    });
}

void TPLShouKaForm::Button1Click()
{
    guard(this, [this] {
        CardBatch batch;
        batch.prefix = m_Edit1->text().trimmed();
        batch.from = static_cast<qint64>(wholeAmount(m_Edit3->text(), QStringLiteral("序号从")));
        batch.to = static_cast<qint64>(wholeAmount(m_Edit4->text(), QStringLiteral("到")));
        const qint64 count = CardDesk::batchSize(batch.from, batch.to);
        if (count == 0)
            return;
        batch.amount = wholeAmount(m_Edit5->text(), QStringLiteral("预存金额"));
        batch.discount = typedNumber(m_Edit6->text(), QStringLiteral("折扣"));
        if (batch.discount < 0 || batch.discount > 100)
            throw CardError(QStringLiteral("“折扣”必须在0到100之间"));
        batch.type = m_ComboBox1->currentText();
        batch.password = m_Edit7->text();
        batch.company = m_Edit8->text();
        batch.limited = m_CheckBox1->isChecked();
        batch.periodEnd = m_DateTimePicker1->date();
        batch.uses = static_cast<int>(wholeAmount(m_Edit9->text(), QStringLiteral("可消费次数")));
        batch.level = m_ComboBox2->isEnabled() ? m_ComboBox2->currentText() : QString();
        batch.remark = m_Memo1->toPlainText();
        if (batch.type == CardVocabulary::upgradeCard() && batch.level.isEmpty())
            throw CardError(QStringLiteral("请先在升级卡设置中设置级别"));
        if (count > confirmAbove &&
            !MessageBox::ask(this, QStringLiteral("将发出") + QString::number(count) + QStringLiteral("张卡（") +
                                       batch.prefix + QString::number(batch.from) + QStringLiteral("到") +
                                       batch.prefix + QString::number(batch.to) + QStringLiteral("），确定吗？")))
            return;
        // The window stays open with its entries, ready for the next range.
        Q_EMIT cardsIssued(CardDesk(db()).issueBatch(batch));
    });
}
