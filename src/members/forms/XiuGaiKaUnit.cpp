/*
 * Turns the card-details form of TShouKaForm into a card-issue window by relabelling its confirm
 * button and adding a commission group below the fields. FormCreate, called once from the
 * constructor, fills the card fee, the commission mode and rate for the current card type, and the
 * staff list, and stamps the settlement time. Changing the card type reloads the fee and the
 * commission and turns the level choice on only for the upgrade card. For that card, changing the
 * level sets a read-only discount. With proportional commission, typing an amount recomputes the
 * commission. onIssue reads the fields into a MemberCard and a Commission, issues the card through
 * CardDesk, closes the window and emits cardIssued.
 */
#include "members/forms/XiuGaiKaUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace MemberFormKit;

TXiuGaiKaForm::TXiuGaiKaForm(QWidget* parent)
    : TShouKaForm(parent, "TXiuGaiKaForm", QStringLiteral("磁卡售卡"), QStringLiteral("磁卡资料----售卡"))
{
    m_confirmButton->setText(QStringLiteral("售卡"));
    m_discountMode->setCurrentText(QStringLiteral("会员折扣"));
    // Clears the placeholder so the time set by FormCreate is the field's only text.
    m_settlementTime->setPlaceholderText(QString());
    auto* group = new QGroupBox(QStringLiteral("售卡提成"), m_extra);
    group->setObjectName(QStringLiteral("GroupBox2"));
    // The list starts empty and is filled by FormCreate.
    m_commissionStaff = list(group, "ComboBox3", {});
    m_commissionMode = edit(group, "Edit15", QStringLiteral("按比例提成"), true);
    m_commissionMode->setStyleSheet(QStringLiteral("QLineEdit { color: red; background-color: #e0e0e0; }"));
    m_commissionAmount = edit(group, "Edit16");
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("提成员工"), group));
    row->addWidget(m_commissionStaff, 1);
    row->addWidget(new QLabel(QStringLiteral("提成方式"), group));
    row->addWidget(m_commissionMode, 1);
    row->addWidget(new QLabel(QStringLiteral("提成金额"), group));
    row->addWidget(m_commissionAmount, 1);
    auto* extra = new QHBoxLayout(m_extra);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->addWidget(group);
    // The commission group sits above the buttons, and is reached before them.
    setTabOrder(m_remark, m_commissionStaff);
    setTabOrder(m_commissionStaff, m_commissionMode);
    setTabOrder(m_commissionMode, m_commissionAmount);
    setTabOrder(m_commissionAmount, m_confirmButton);
    setTabOrder(m_confirmButton, m_cancelButton);
    // Enter moves on from the staff choice and from the commission amount.
    enterMovesFocus({m_commissionStaff, m_commissionAmount});

    connect(m_cardType, &QComboBox::currentIndexChanged, this, &TXiuGaiKaForm::onCardTypeChanged);
    connect(m_level, &QComboBox::currentIndexChanged, this, &TXiuGaiKaForm::onLevelChanged);
    // textEdited fires only on user edits, not on the setText calls made by this form.
    connect(m_amount, &QLineEdit::textEdited, this, &TXiuGaiKaForm::recomputeCommission);
    connect(m_confirmButton, &QPushButton::clicked, this, &TXiuGaiKaForm::onIssue);
    // Runs after the connections, so anything FormCreate changes goes through the handlers above.
    FormCreate();
}

void TXiuGaiKaForm::FormCreate()
{
    guard(this, [this] {
        const CardDesk desk(db());
        // An unknown card type leaves the fee, the mode and the rate as they were built.
        if (const std::optional<CardFee> fee = desk.fee(m_cardType->currentText())) {
            m_cardFee->setText(TextFormat::amountText(fee->fee));
            m_commissionMode->setText(fee->issueMode);
            m_rate = fee->issueRate;
            // With fixed commission the rate itself is the amount. A rate of 10 shows 10 whatever
            // the card amount is.
            if (fee->issueMode == CardVocabulary::fixedCommission())
                m_commissionAmount->setText(TextFormat::amountText(fee->issueRate));
        }
        m_commissionStaff->clear();
        m_commissionStaff->addItems(desk.staffNames());
        // No staff member is chosen at start, so issuing records no commission amount unless one
        // is picked.
        m_commissionStaff->setCurrentIndex(-1);
    });
    // Stamped even when the lookups above fail.
    m_settlementTime->setText(TextFormat::dateTimeText(Clock::now()));
}

void TXiuGaiKaForm::FormShow()
{
    // Staff taken on since start-up are offered too; the entries typed last time stay.
    guard(this, [this] {
        const QString chosen = m_commissionStaff->currentText();
        m_commissionStaff->clear();
        m_commissionStaff->addItems(CardDesk(db()).staffNames());
        // findText gives -1 when the name is no longer listed, which leaves no staff member
        // chosen.
        m_commissionStaff->setCurrentIndex(m_commissionStaff->findText(chosen));
    });
}

void TXiuGaiKaForm::recomputeCommission()
{
    // Fixed or no commission keeps its amount while the card amount is typed.
    if (m_commissionMode->text() != CardVocabulary::proportionalCommission())
        return;
    // A half-typed amount leaves the commission as it was until the amount reads.
    const std::optional<double> amount = TextFormat::parseNumber(m_amount->text());
    if (amount)
        m_commissionAmount->setText(TextFormat::amountText(CardDesk::issueCommission(m_rate, *amount)));
}

void TXiuGaiKaForm::onCardTypeChanged()
{
    const QString type = m_cardType->currentText();
    guard(this, [&] {
        const CardDesk desk(db());
        const std::optional<CardFee> fee = desk.fee(type);
        // A type without a fee row shows a fee of 0 and no commission, with a rate of 0.
        m_cardFee->setText(TextFormat::amountText(fee ? fee->fee : 0));
        m_commissionMode->setText(fee ? fee->issueMode : CardVocabulary::noCommission());
        m_rate = fee ? fee->issueRate : 0;
        if (fee && fee->issueMode == CardVocabulary::fixedCommission())
            m_commissionAmount->setText(TextFormat::amountText(fee->issueRate));
        else if (fee && fee->issueMode == CardVocabulary::proportionalCommission())
            m_commissionAmount->setText(TextFormat::amountText(
                CardDesk::issueCommission(m_rate, wholeAmount(m_amount->text(), QStringLiteral("金额")))));
        if (type == CardVocabulary::upgradeCard()) {
            m_level->blockSignals(true);
            m_level->clear();
            m_level->addItems(desk.levelNames());
            // With no levels set up the index stays -1, and onIssue then refuses an upgrade card.
            m_level->setCurrentIndex(m_level->count() > 0 ? 0 : -1);
            m_level->blockSignals(false);
            m_level->setEnabled(true);
            onLevelChanged();
        } else {
            m_level->setEnabled(false);
            // The index change fires onLevelChanged while the box is disabled, and that call
            // returns at once.
            m_level->setCurrentIndex(-1);
            setReadOnly(m_discount, false);
        }
    });
}

void TXiuGaiKaForm::onLevelChanged()
{
    // The handler acts only when the level box is enabled or the type is the upgrade card.
    if (!m_level->isEnabled() && m_cardType->currentText() != CardVocabulary::upgradeCard())
        return;
    guard(this, [this] {
        if (const std::optional<double> zk = CardDesk(db()).levelDiscount(m_level->currentText()))
            m_discount->setText(TextFormat::amountText(*zk));
        // The discount is made read-only even when the level has no discount row.
        setReadOnly(m_discount, true);
    });
}

void TXiuGaiKaForm::onIssue()
{
    guard(this, [this] {
        MemberCard card = readFields();
        // The typed amount becomes the opening balance.
        card.balance = wholeAmount(m_amount->text(), QStringLiteral("金额"));
        card.fee = TextFormat::parseNumber(m_cardFee->text()).value_or(0);
        const QDateTime shown = QDateTime::fromString(m_settlementTime->text(), QStringLiteral("yyyy-M-d H:mm:ss"));
        // A settlement text that does not match this format, such as one edited by hand, falls
        // back to the current time.
        card.settlement = shown.isValid() ? shown : Clock::now();
        if (card.cardType == CardVocabulary::upgradeCard() && card.level.isEmpty())
            throw CardError(QStringLiteral("请先在升级卡设置中设置级别"));
        Commission commission;
        commission.staffName = m_commissionStaff->currentText();
        commission.mode = m_commissionMode->text();
        // The commission amount is read only when a staff member is chosen, so a bad amount with
        // no staff member passes.
        if (!commission.staffName.isEmpty())
            commission.amount = typedNumber(m_commissionAmount->text(), QStringLiteral("提成金额"));
        CardDesk(db()).issue(card, commission, operatorName());
        const QString cardNo = card.cardNo;
        // The window closes before the signal, and a throw from issue keeps it open with nothing
        // emitted.
        close();
        Q_EMIT cardIssued(cardNo);
    });
}
