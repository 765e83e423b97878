/*
 * Runs the deposit window. On each showing it reloads the card through CardDesk to get the holder
 * and balance, reads the commission mode and rate from the fee of the card's type, and fills the
 * staff list. Each edit of the deposit amount recomputes the total and, under proportional
 * commission, the commission amount. 确定 posts the deposit with the chosen staff member's
 * commission, then closes and announces the card.
 */
#include "members/forms/CunKuanUnit.h"

#include "common/TextFormat.h"
#include "members/CardDesk.h"
#include "members/CardVocabulary.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace MemberFormKit;

TCunKuanForm::TCunKuanForm(QWidget* parent) : CardOperationForm(parent, "TCunKuanForm", QStringLiteral("存款"))
{
    m_form->addRow(new QLabel(QStringLiteral("存款充值"), this));
    m_cardNo = addShown("Edit1", "卡号：");
    m_holder = addShown("Edit2", "持卡人：");
    m_cardBalance = addShown("Edit3", "卡中金额：");
    m_depositAmount = addTyped("Edit4", "存款金额：", QStringLiteral("0"));
    m_totalAmount = addShown("Edit5", "总计金额：");
    m_form->addRow(new QLabel(QStringLiteral("充值提成"), this));
    m_commissionStaff = list(this, "ComboBox1", {});
    addRow("提成员工", m_commissionStaff);
    m_commissionMode = addShown("Edit6", "提成方式");
    m_commissionMode->setText(QStringLiteral("按比例提成"));
    m_commissionMode->setStyleSheet(QStringLiteral("QLineEdit { color: red; background-color: #e0e0e0; }"));
    m_commissionAmount = addShown("Edit7", "提成金额");
    connect(m_depositAmount, &QLineEdit::textChanged, this, &TCunKuanForm::onDepositAmountChanged);
}

void TCunKuanForm::FormShow()
{
    // Only the card number comes from the member window; everything else is read fresh from the
    // database.
    m_cardNo->setText(m_card.cardNo);
    guard(this, [this] {
        const CardDesk desk(db());
        const std::optional<MemberCard> card = desk.load(m_card.cardNo);
        m_holder->setText(card ? card->holder : QString());
        // An unknown card shows an empty holder and a zero balance rather than failing here.
        m_balance = card ? card->balance : 0;
        m_cardBalance->setText(TextFormat::amountText(m_balance));
        const std::optional<CardFee> fee = card ? desk.fee(card->cardType) : std::nullopt;
        m_commissionMode->setText(fee ? fee->depositMode : CardVocabulary::noCommission());
        // With no fee for the card type, the mode reads as no commission and the rate as 0.
        m_rate = fee ? fee->depositRate : 0;
        const bool proportional = m_commissionMode->text() == CardVocabulary::proportionalCommission();
        // Under other modes, the fee's depositRate itself is shown as the commission amount.
        if (!proportional)
            m_commissionAmount->setText(TextFormat::amountText(fee ? fee->depositRate : 0));
        // Only a commission "不固定" is typed by the person.
        setReadOnly(m_commissionAmount, m_commissionMode->text() != CardVocabulary::freeCommission());
        m_commissionStaff->clear();
        m_commissionStaff->addItems(desk.staffNames());
        // No staff member is preselected.
        m_commissionStaff->setCurrentIndex(-1);
    });
    // Called directly because showing does not edit the amount field, so textChanged would not
    // fire. This brings the total and any proportional commission in line with the freshly loaded
    // balance and rate.
    onDepositAmountChanged();
}

void TCunKuanForm::onDepositAmountChanged()
{
    const std::optional<double> amount = TextFormat::parseNumber(m_depositAmount->text());
    // Text that does not parse as a number blanks the total and leaves the commission amount as it
    // was.
    if (!amount) {
        m_totalAmount->clear();
        return;
    }
    if (m_commissionMode->text() == CardVocabulary::proportionalCommission())
        m_commissionAmount->setText(TextFormat::amountText(CardDesk::depositCommission(m_rate, *amount)));
    // For example, a balance of 50 and a typed 20 show a total of 70.
    m_totalAmount->setText(TextFormat::amountText(m_balance + *amount));
}

void TCunKuanForm::onConfirm()
{
    guard(this, [this] {
        const double amount = wholeAmount(m_depositAmount->text(), QStringLiteral("存款金额"));
        Commission commission;
        commission.staffName = m_commissionStaff->currentText();
        commission.mode = m_commissionMode->text();
        // The commission amount is read and checked only when a staff member is picked; otherwise
        // Commission keeps its default amount.
        if (!commission.staffName.isEmpty())
            commission.amount = typedNumber(m_commissionAmount->text(), QStringLiteral("提成金额"));
        CardDesk(db()).deposit(m_cardNo->text(), amount, commission, operatorName());
        // The card number shown in the field is the one posted and announced.
        done(m_cardNo->text());
    });
}
