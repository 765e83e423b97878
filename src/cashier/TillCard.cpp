// The member card at the till: reading it, attaching it to the basket, its password and the
// labels the sale screen shows.
#include "cashier/BasketModel.h"
#include "cashier/Till.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "members/CardLedger.h"
#include "members/CardVocabulary.h"

using TextFormat::text;

bool Till::cardExists(const QString& cardNo, const QSqlDatabase& db)
{
    return CardLedger(db).exists(cardNo);
}

std::optional<MemberInfo> Till::readMember(const QString& cardNo) const
{
    return CardLedger(database()).read(cardNo);
}

// Only a card in the member-discount mode brings its own percent; every other mode gives 100. The
// stored percent must read as a whole number from 0 to 1000: 85 gives 85, while 85.5 or 1200
// throws.
int Till::memberPercent(const MemberInfo& m)
{
    if (m.mode != MemberInfo::memberDiscountMode())
        return 100;
    const std::optional<double> z = StoredNumber::read(m.percent);
    if (!z || *z != std::floor(*z) || *z < 0 || *z > 1000)
        throw TillError(
            QStringLiteral("会员卡“%1”的折扣“%2”不是有效的整数，此卡不能使用").arg(m.cardNo, text(m.percent)));
    return int(*z);
}

void Till::checkCardUsable(const MemberInfo& m) const
{
    // The ledger's CardError is rethrown as a TillError with the same text, so callers catch one
    // kind of refusal.
    try {
        CardLedger::checkUsable(m);
    } catch (const CardError& e) {
        throw TillError(e.text());
    }
}

void Till::readCardExtras(const QString& cardNo)
{
    m_cardPassword = CardLedger(database()).storedPassword(cardNo);
}

// Every check and the repricing run before anything is stored, so a refused card leaves the basket
// as it was. The card's password is read only after the repriced basket is stored.
void Till::attachCard(const QString& cardNo)
{
    ensureEditable();
    const std::optional<MemberInfo> m = readMember(cardNo);
    if (!m)
        throw TillError(QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在，请重新输入"));
    checkCardUsable(*m);
    const int percent = memberPercent(*m);
    storeRepricing(repricedLines(m, percent), m, percent);
    readCardExtras(cardNo);
}

void Till::detachCard()
{
    ensureEditable();
    // Every line goes back to 100 with no card. The password is cleared, so cardHasPassword() is
    // false afterwards.
    storeRepricing(repricedLines(std::nullopt, 100), std::nullopt, 100);
    m_cardPassword = QVariant();
}

bool Till::cardCanPay() const
{
    return m_member && CardVocabulary::takesDeposits(m_member->cardType);
}

std::optional<double> Till::cardBalance() const
{
    if (!m_member)
        return std::nullopt;
    return CardLedger(database()).storedBalance(m_member->cardNo);
}

QString Till::cardLockedText()
{
    return QStringLiteral("会员卡密码已连续输错%1次，本单不能再用此卡付款").arg(MaxCardPasswordTries);
}

bool Till::cardHasPassword() const
{
    // A card whose stored password is empty counts as having none.
    return m_member && !text(m_cardPassword).isEmpty();
}

// A correct password resets the count of failures. After MaxCardPasswordTries wrong ones in a row,
// every call returns false, even for the right password.
bool Till::checkCardPassword(const QString& typed)
{
    if (!m_member || cardPasswordLocked())
        return false;
    if (PasswordHash::verify(typed, m_cardPassword)) {
        m_cardPasswordFailures = 0;
        return true;
    }
    ++m_cardPasswordFailures;
    return false;
}

QStringList Till::bareMemberLabels()
{
    return {QStringLiteral("卡号："),     QStringLiteral("持卡人："), QStringLiteral("卡类型："),
            QStringLiteral("优惠方式："), QStringLiteral("余额："),   QStringLiteral("折扣："),
            QStringLiteral("累积消费："), QStringLiteral("积分：")};
}

QStringList Till::memberLabels() const
{
    QStringList labels = bareMemberLabels();
    if (!m_member)
        return labels;
    const MemberInfo& m = *m_member;
    // The indices follow the order of bareMemberLabels().
    labels[0] += m.cardNo;
    labels[1] += m.holder;
    labels[2] += m.cardType;
    labels[3] += m.mode;
    labels[4] += TextFormat::amountText(m.balance);
    const std::optional<double> percent = StoredNumber::read(m.percent);
    // Shown as a number when the stored percent reads as one; otherwise the stored text is shown
    // as it is.
    labels[5] += percent ? TextFormat::amountText(*percent) : text(m.percent);
    labels[6] += TextFormat::amountText(m.spent);
    labels[7] += TextFormat::amountText(m.points);
    return labels;
}
