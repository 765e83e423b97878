/*
 * Issues a numbered range of cards in one step. The constructor builds a form of range, money,
 * type, password, period, uses, level and remark fields. Choosing a card type switches which of
 * these are editable. For an upgrade card it fills the level list from CardDesk, and a chosen
 * level fills and locks the discount. onIssue reads and checks every field into a CardBatch inside
 * guard. It asks first for large ranges, then emits cardsIssued with what CardDesk::issueBatch
 * returns.
 */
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
    m_prefix = edit(group, "Edit1");
    m_numberLength = edit(group, "Edit2");
    m_fromNumber = edit(group, "Edit3");
    m_toNumber = edit(group, "Edit4");
    m_amount = edit(group, "Edit5", QStringLiteral("0"));
    m_discount = edit(group, "Edit6", QStringLiteral("100"));
    m_cardType = list(group, "ComboBox1", CardVocabulary::batchCardTypes());
    m_password = edit(group, "Edit7");
    m_password->setEchoMode(QLineEdit::Password);
    m_company = edit(group, "Edit8");
    m_limitedCheck = check(group, "CheckBox1", "限期消费");
    m_periodEnd = datePicker(group, "DateTimePicker1", Clock::today().addYears(1));
    m_uses = edit(group, "Edit9", QStringLiteral("0"), true);
    // The level list stays empty and disabled until an upgrade card type is chosen.
    m_level = list(group, "ComboBox2", {});
    m_level->setEnabled(false);
    m_remark = new QPlainTextEdit(group);
    m_remark->setObjectName(QStringLiteral("Memo1"));
    m_remark->setMaximumHeight(60);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("卡号前缀："), m_prefix);
    form->addRow(QStringLiteral("序号长度："), m_numberLength);
    auto* range = new QHBoxLayout;
    range->addWidget(m_fromNumber);
    range->addWidget(new QLabel(QStringLiteral("到："), group));
    range->addWidget(m_toNumber);
    form->addRow(QStringLiteral("序号从："), range);
    form->addRow(QStringLiteral("预存金额："), m_amount);
    form->addRow(QStringLiteral("折扣："), m_discount);
    form->addRow(QStringLiteral("类型："), m_cardType);
    form->addRow(QStringLiteral("初始密码："), m_password);
    form->addRow(QStringLiteral("单位名称："), m_company);
    auto* period = new QHBoxLayout;
    period->addWidget(m_limitedCheck);
    period->addWidget(new QLabel(QStringLiteral("期限："), group));
    period->addWidget(m_periodEnd);
    form->addRow(period);
    form->addRow(QStringLiteral("可消费次数："), m_uses);
    form->addRow(QStringLiteral("级别："), m_level);
    form->addRow(QStringLiteral("备注："), m_remark);
    auto* ok = button(this, "Button1", "确定");
    auto* cancel = button(this, "Button2", "取消");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    enterMovesFocus({m_prefix, m_numberLength, m_fromNumber, m_toNumber, m_amount, m_discount, m_cardType, m_password,
                     m_company, m_limitedCheck, m_periodEnd, m_uses, m_level});
    connect(m_cardType, &QComboBox::currentIndexChanged, this, &TPLShouKaForm::onCardTypeChanged);
    connect(m_level, &QComboBox::currentIndexChanged, this, &TPLShouKaForm::onLevelChanged);
    connect(ok, &QPushButton::clicked, this, &TPLShouKaForm::onIssue);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void TPLShouKaForm::onCardTypeChanged()
{
    const QString type = m_cardType->currentText();
    // The level names are reloaded from the database each time upgrade is chosen. Signals are
    // blocked while the list is rebuilt so that clearing and adding items do not call
    // onLevelChanged once per change. The list is enabled before the single explicit
    // onLevelChanged call, which would otherwise return at once.
    if (type == CardVocabulary::upgradeCard()) {
        guard(this, [this] {
            m_level->blockSignals(true);
            m_level->clear();
            m_level->addItems(CardDesk(db()).levelNames());
            // An empty level list leaves no selection. The discount is then left alone, and
            // onIssue refuses the upgrade batch.
            m_level->setCurrentIndex(m_level->count() > 0 ? 0 : -1);
            m_level->blockSignals(false);
            m_level->setEnabled(true);
            onLevelChanged();
        });
    } else if (type == CardVocabulary::countingCard()) {
        // Only the uses field is made editable here. The other fields keep whatever state they
        // already have.
        setReadOnly(m_uses, false);
    } else if (CardVocabulary::takesDeposits(type)) {
        setReadOnly(m_amount, false);
    } else {
        m_level->setEnabled(false);
        // This fires currentIndexChanged, but the list is already disabled, so onLevelChanged
        // returns without touching the discount.
        m_level->setCurrentIndex(-1);
        setReadOnly(m_discount, false);
        setReadOnly(m_uses, true);
        m_amount->setText(QStringLiteral("0"));
        setReadOnly(m_amount, true);
    }
}

void TPLShouKaForm::onLevelChanged()
{
    if (!m_level->isEnabled() || m_level->currentIndex() < 0)
        return;
    guard(this, [this] {
        // When the level has no discount, the field keeps its text but is still locked.
        if (const std::optional<double> zk = CardDesk(db()).levelDiscount(m_level->currentText()))
            m_discount->setText(TextFormat::amountText(*zk));
        setReadOnly(m_discount, true);
    });
}

void TPLShouKaForm::onIssue()
{
    guard(this, [this] {
        CardBatch batch;
        batch.prefix = m_prefix->text().trimmed();
        // Each number is parsed with its field's name, so a refusal says which entry is wrong.
        batch.from = static_cast<qint64>(wholeAmount(m_fromNumber->text(), QStringLiteral("序号从")));
        batch.to = static_cast<qint64>(wholeAmount(m_toNumber->text(), QStringLiteral("到")));
        const qint64 count = CardDesk::batchSize(batch.from, batch.to);
        // A count of zero from batchSize ends the issue without a message.
        if (count == 0)
            return;
        batch.amount = wholeAmount(m_amount->text(), QStringLiteral("预存金额"));
        batch.discount = typedNumber(m_discount->text(), QStringLiteral("折扣"));
        // Both ends are allowed: 0 and 100 pass, while 100.5 or -1 are refused.
        if (batch.discount < 0 || batch.discount > 100)
            throw CardError(QStringLiteral("“折扣”必须在0到100之间"));
        batch.type = m_cardType->currentText();
        batch.password = m_password->text();
        batch.company = m_company->text();
        batch.limited = m_limitedCheck->isChecked();
        batch.periodEnd = m_periodEnd->date();
        batch.uses = static_cast<int>(wholeAmount(m_uses->text(), QStringLiteral("可消费次数")));
        // A disabled level list contributes an empty level.
        batch.level = m_level->isEnabled() ? m_level->currentText() : QString();
        batch.remark = m_remark->toPlainText();
        // An upgrade batch without a level is refused before any card is written.
        if (batch.type == CardVocabulary::upgradeCard() && batch.level.isEmpty())
            throw CardError(QStringLiteral("请先在升级卡设置中设置级别"));
        // Only counts above confirmAbove ask. For example 1500 cards with prefix "A" from 1 to
        // 1500 show A1 to A1500, while 1000 cards issue at once. Declining ends without issuing
        // anything.
        if (count > confirmAbove &&
            !MessageBox::ask(this, QStringLiteral("将发出") + QString::number(count) + QStringLiteral("张卡（") +
                                       batch.prefix + QString::number(batch.from) + QStringLiteral("到") +
                                       batch.prefix + QString::number(batch.to) + QStringLiteral("），确定吗？")))
            return;
        // The window stays open with its entries, ready for the next range.
        Q_EMIT cardsIssued(CardDesk(db()).issueBatch(batch, operatorName()));
    });
}
