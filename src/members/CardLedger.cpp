/*
 * Reads and changes card rows and appends card-history rows through the connection's statement
 * cache, with every write going through ChangeMarks so the row is marked for upload. Balance and
 * points change by relative SQL updates, and the value is then read back, so the result is what
 * the row holds after the update inside the caller's transaction. A missing card shows up as
 * nullopt from read, or as a CardError when an update changes no row. pointsForAmount stands
 * apart: it reads the points rule from the parameters table.
 */
#include "members/CardLedger.h"

#include "common/Clock.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/Parameters.h"
#include "data/StatementCache.h"
#include "members/CardVocabulary.h"

#include <QSqlQuery>
#include <cmath>

namespace {

const QString Cards = QStringLiteral("HY_INFO");

using TextFormat::text;

// A null stored value reads as the default 0 and an unusable one as nullopt, so both end up as 0
// here.
double number(const QVariant& v)
{
    return StoredNumber::read(v, 0.0).value_or(0);
}

// Accepts "1", "true" in any case, or the parameters' yes word, after trimming; anything else,
// null included, is false.
bool yes(const QVariant& v)
{
    const QString t = text(v).trimmed();
    return t == QStringLiteral("1") || t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           t == Parameters::yes();
}

QString missingCard(const QString& cardNo)
{
    return QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在");
}

} // namespace

std::optional<MemberCard> CardLedger::read(const QString& cardNo) const
{
    // The value indexes below follow this SELECT's column order, so a column added here must be
    // read at its own index.
    QSqlQuery& q = StatementCache::of(m_db).exec(
        QStringLiteral("SELECT KH, CKR, GKLX, YHFS, KNJE, ZK, LJXF, JF, ZT, KF, ZJH, GKSR, QXXF, DQRQ, JFJSSJ, JB, BZ, "
                       "SJ, GKDH FROM HY_INFO WHERE KH = ?"),
        {cardNo});
    if (!q.next()) {
        // finish releases the cached statement so the next call can run it again.
        q.finish();
        return std::nullopt;
    }
    MemberCard m;
    m.cardNo = text(q.value(0));
    m.holder = text(q.value(1));
    m.cardType = text(q.value(2));
    m.mode = text(q.value(3));
    m.balance = number(q.value(4));
    // ZK stays as stored, unconverted, for the caller to interpret.
    m.percent = q.value(5);
    m.spent = number(q.value(6));
    m.points = number(q.value(7));
    m.state = text(q.value(8));
    m.fee = number(q.value(9));
    m.idNumber = text(q.value(10));
    m.birthday = TextFormat::fromIsoDate(text(q.value(11)));
    m.limited = yes(q.value(12));
    // The trimmed text is kept so a refusal can quote a date that does not parse; periodEnd is
    // then null.
    m.periodEndText = text(q.value(13)).trimmed();
    m.periodEnd = TextFormat::fromIsoDate(m.periodEndText);
    m.settlement = TextFormat::fromIsoDateTime(text(q.value(14)));
    m.level = text(q.value(15));
    m.remark = text(q.value(16));
    m.mobile = text(q.value(17));
    m.phone = text(q.value(18));
    q.finish();
    return m;
}

MemberCard CardLedger::usable(const QString& cardNo) const
{
    const std::optional<MemberCard> card = read(cardNo);
    if (!card)
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在，请重新输入"));
    checkUsable(*card);
    return *card;
}

void CardLedger::checkUsable(const MemberCard& card)
{
    // The state is compared after trimming; any state but the normal one refuses the card before
    // the period is looked at.
    const QString state = card.state.trimmed();
    if (state != CardVocabulary::normalState())
        throw CardError(QStringLiteral("会员卡“%1”的状态为“%2”，此卡不能使用").arg(card.cardNo, state));
    if (!card.limited)
        return;
    // The period includes its last day.
    if (!card.periodEnd.isValid())
        throw CardError(QStringLiteral("会员卡“%1”为期限消费卡，其到期日期“%2”无效，此卡不能使用")
                            .arg(card.cardNo, card.periodEndText));
    // A period ending today still passes; one that ended yesterday is refused.
    if (card.periodEnd < Clock::today())
        throw CardError(QStringLiteral("会员卡“%1”的期限消费已于 %2 到期，此卡不能使用")
                            .arg(card.cardNo, TextFormat::dateText(card.periodEnd)));
}

std::optional<double> CardLedger::storedBalance(const QString& cardNo) const
{
    // A null balance reads as 0; a stored value that is not a number gives nothing.
    return StoredNumber::read(
        StatementCache::of(m_db).scalar(QStringLiteral("SELECT KNJE FROM HY_INFO WHERE KH = ?"), {cardNo}), 0);
}

QVariant CardLedger::storedPassword(const QString& cardNo) const
{
    return StatementCache::of(m_db).scalar(QStringLiteral("SELECT PW FROM HY_INFO WHERE KH = ?"), {cardNo});
}

bool CardLedger::exists(const QString& cardNo) const
{
    // SELECT 1 yields null only when no row matches.
    return !StatementCache::of(m_db).scalar(QStringLiteral("SELECT 1 FROM HY_INFO WHERE KH = ?"), {cardNo}).isNull();
}

void CardLedger::creditSpending(const QString& cardNo, double amount, double points, const QDateTime& when) const
{
    // COALESCE makes a null total count as 0, so the first spending on a new card adds to 0.
    ChangeMarks::update(m_db, Cards,
                        QStringLiteral("LJXF = COALESCE(LJXF, 0) + ?, JF = COALESCE(JF, 0) + ?, ZJXFRQ = ?"),
                        QStringLiteral("KH = ?"),
                        {amount, points, TextFormat::isoDateTime(when.isNull() ? Clock::now() : when), cardNo});
}

double CardLedger::changeBalance(const QString& cardNo, double delta) const
{
    // The condition keeps the balance from going below 0 without a read-then-write race.
    const int changed = ChangeMarks::update(m_db, Cards, QStringLiteral("KNJE = COALESCE(KNJE, 0) + ?"),
                                            QStringLiteral("KH = ? AND (? >= 0 OR COALESCE(KNJE, 0) + ? >= -0.000001)"),
                                            {delta, cardNo, delta, delta});
    // No row changed has two causes, so exists tells a missing card from a short balance.
    if (changed == 0) {
        if (!exists(cardNo))
            throw CardError(missingCard(cardNo));
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("的余额不足"));
    }
    // The balance is read back rather than computed, so it includes other changes made to the row.
    return StatementCache::of(m_db)
        .scalar(QStringLiteral("SELECT KNJE FROM HY_INFO WHERE KH = ?"), {cardNo})
        .toDouble();
}

double CardLedger::changePoints(const QString& cardNo, double delta) const
{
    // Points have no lower bound here; a deduction may leave them negative.
    if (ChangeMarks::update(m_db, Cards, QStringLiteral("JF = COALESCE(JF, 0) + ?"), QStringLiteral("KH = ?"),
                            {delta, cardNo}) == 0)
        throw CardError(missingCard(cardNo));
    return StatementCache::of(m_db).scalar(QStringLiteral("SELECT JF FROM HY_INFO WHERE KH = ?"), {cardNo}).toDouble();
}

void CardLedger::writeHistory(const CardHistoryRow& row) const
{
    // Column names and values pair up by position. A null time becomes the clock's now, and a null
    // receipt number is written as an empty string.
    ChangeMarks::insert(m_db, QStringLiteral("HYXFJL_TAB"),
                        {QStringLiteral("XFRQ"), QStringLiteral("DJH"), QStringLiteral("XFSM"), QStringLiteral("XFJE"),
                         QStringLiteral("CKJE"), QStringLiteral("JCJE"), QStringLiteral("CZY"), QStringLiteral("XFLX"),
                         QStringLiteral("KH")},
                        {TextFormat::isoDateTime(row.when.isNull() ? Clock::now() : row.when), row.receiptNo.isNull() ? QStringLiteral("") : row.receiptNo, row.note,
                         row.amount, row.deposit, row.balance, row.operatorName, row.kind, row.cardNo});
}

double pointsForAmount(double amount, const QSqlDatabase& db)
{
    QSqlQuery& rule = StatementCache::of(db).exec(
        QStringLiteral("SELECT VALUE1, VALUE2, VALUE3 FROM PARAMS_TAB WHERE P_ID = ?"), {int(Parameters::Points)});
    if (!rule.next()) {
        rule.finish();
        return 0;
    }
    const bool on = text(rule.value(0)).trimmed() == QStringLiteral("是");
    const std::optional<double> perStep = StoredNumber::read(rule.value(1));
    const std::optional<double> earned = StoredNumber::read(rule.value(2));
    rule.finish();
    // A zero step returns before the division, and a missing rule, a switch that is not "是" or an
    // unreadable number earns nothing.
    if (!on || !perStep || *perStep == 0 || !earned)
        return 0;
    // Example: VALUE2 10 and VALUE3 1 give 2.5 points for 25; nothing is rounded, and a negative
    // amount gives negative points.
    const double points = (amount / *perStep) * *earned;
    return std::isfinite(points) ? points : 0;
}
