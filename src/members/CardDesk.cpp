#include "members/CardDesk.h"

#include "common/Clock.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "common/TypedText.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "members/CardVocabulary.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <cmath>

namespace {

const QString Cards = QStringLiteral("HY_INFO");

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

double number(const QVariant& v)
{
    return StoredNumber::read(v, 0.0).value_or(0);
}

QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(TextFormat::isoDate(d)) : QVariant(QMetaType(QMetaType::QString));
}

// The first column of every row of a statement without values, as text.
QStringList column(const QSqlDatabase& db, const QString& sql)
{
    QStringList values;
    QSqlQuery& q = StatementCache::of(db).exec(sql);
    while (q.next())
        values << text(q.value(0));
    q.finish();
    return values;
}

CardError duplicateNumber()
{
    return CardError(QStringLiteral("卡号不能为空或重复"));
}

} // namespace

double wholeAmount(const QString& text, const QString& caption)
{
    const std::optional<double> v = TextFormat::parseNumber(text);
    if (!v || *v != std::trunc(*v) || std::fabs(*v) > 1e12)
        throw CardError(QStringLiteral("“") + caption + QStringLiteral("”必须是整数"));
    return *v;
}

double typedNumber(const QString& text, const QString& caption)
{
    const std::optional<double> v = TextFormat::parseNumber(text);
    if (!v)
        throw CardError(QStringLiteral("“") + caption + QStringLiteral("”必须是数字"));
    return *v;
}

// A card's typed texts are shown in lists and printed on slips: the one rule of typed text.
// The remark is a multi-line field and keeps its line breaks.
static void refuseControlCharacters(const QList<QPair<QString, QString>>& fields, const QString& remark)
{
    for (const auto& field : fields) {
        const QString refusal = TypedText::controlCharacterRefusal(field.first, field.second);
        if (!refusal.isEmpty())
            throw CardError(refusal);
    }
    const QString refusal =
        TypedText::controlCharacterRefusal(QStringLiteral("备注"), remark, TypedText::LineBreaks::Allowed);
    if (!refusal.isEmpty())
        throw CardError(refusal);
}

static void refuseControlCharacters(const CardRecord& card)
{
    refuseControlCharacters({{QStringLiteral("卡号"), card.cardNo},
                             {QStringLiteral("持卡人"), card.holder},
                             {QStringLiteral("证件号"), card.idNumber},
                             {QStringLiteral("手机"), card.mobile},
                             {QStringLiteral("电话"), card.phone}},
                            card.remark);
}

CardDesk::CardDesk(const QSqlDatabase& db) : m_db(db), m_ledger(db) {}

std::optional<CardFee> CardDesk::fee(const QString& type) const
{
    QSqlQuery& q = StatementCache::of(m_db).exec(
        QStringLiteral("SELECT KF, SKTCFS, SKTC, CZTCFS, CZTC FROM KFKTC_TAB WHERE KLX = ?"), {type});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    CardFee f;
    f.fee = number(q.value(0));
    f.issueMode = text(q.value(1));
    f.issueRate = number(q.value(2));
    f.depositMode = text(q.value(3));
    f.depositRate = number(q.value(4));
    q.finish();
    return f;
}

QStringList CardDesk::staffNames() const
{
    return column(m_db, QStringLiteral("SELECT XM FROM STAFF_TAB ORDER BY rowid"));
}

QStringList CardDesk::levelNames() const
{
    return column(m_db, QStringLiteral("SELECT JBMC FROM SJ_TAB ORDER BY JBH"));
}

std::optional<double> CardDesk::levelDiscount(const QString& level) const
{
    const QVariant v =
        StatementCache::of(m_db).scalar(QStringLiteral("SELECT ZK FROM SJ_TAB WHERE JBMC = ? ORDER BY JBH"), {level});
    if (v.isNull())
        return std::nullopt;
    return StoredNumber::read(v);
}

double CardDesk::depositCommission(double rate, double amount)
{
    // nearbyint rounds in the default mode, to the nearest with halves to even.
    return std::nearbyint(rate * amount / 100);
}

void CardDesk::writeCommission(const QString& cardNo, const QString& kind, const Commission& commission, double amount,
                               const QString& operatorName) const
{
    if (commission.staffName.isEmpty())
        return;
    const QVariant jobNumber = StatementCache::of(m_db).scalar(
        QStringLiteral("SELECT GH FROM STAFF_TAB WHERE XM = ? ORDER BY rowid"), {commission.staffName});
    if (jobNumber.isNull())
        return;
    ChangeMarks::insert(m_db, QStringLiteral("SKTC_TAB"),
                        {QStringLiteral("GH"), QStringLiteral("KH"), QStringLiteral("LX"), QStringLiteral("TIFS"),
                         QStringLiteral("TC"), QStringLiteral("CKJE"), QStringLiteral("TISJ"), QStringLiteral("SYY")},
                        {text(jobNumber), cardNo, kind, commission.mode, commission.amount, amount,
                         TextFormat::isoDateTime(Clock::now()), operatorName});
}

void CardDesk::issue(const CardRecord& card, const Commission& commission, const QString& operatorName) const
{
    if (card.cardNo.trimmed().isEmpty())
        throw duplicateNumber();
    refuseControlCharacters(card);
    if (card.balance < 0)
        throw CardError(QStringLiteral("金额不能为负数"));
    Transaction tx(m_db);
    try {
        ChangeMarks::insert(
            m_db, Cards,
            {QStringLiteral("KH"), QStringLiteral("KNJE"), QStringLiteral("KF"), QStringLiteral("CKR"),
             QStringLiteral("ZJH"), QStringLiteral("GKSR"), QStringLiteral("QXXF"), QStringLiteral("JFJSSJ"),
             QStringLiteral("JB"), QStringLiteral("BZ"), QStringLiteral("YHFS"), QStringLiteral("ZK"),
             QStringLiteral("GKLX"), QStringLiteral("PW"), QStringLiteral("SJ"), QStringLiteral("GKDH"),
             QStringLiteral("DQRQ"), QStringLiteral("ZT"), QStringLiteral("SCRQ")},
            {card.cardNo, card.balance, card.fee, card.holder, card.idNumber, dateOrNull(card.birthday),
             card.limited ? 1 : 0,
             card.settlement.isValid() ? QVariant(TextFormat::isoDateTime(card.settlement))
                                       : QVariant(QMetaType(QMetaType::QString)),
             card.type == CardVocabulary::upgradeCard() ? card.level : QString(), QString(), card.mode, card.discount,
             card.type, PasswordHash::make(card.password), card.mobile, card.phone, dateOrNull(card.periodEnd),
             CardVocabulary::normalState(), TextFormat::isoDate(Clock::today())});
    } catch (const DbError& e) {
        if (e.isKeyViolation())
            throw duplicateNumber();
        throw;
    }
    writeCommission(card.cardNo, CardVocabulary::issueCommission(), commission, card.balance, operatorName);
    CardHistoryRow row;
    row.cardNo = card.cardNo;
    row.kind = CardHistoryKind::deposit();
    row.note = QStringLiteral("购卡存款");
    row.deposit = card.balance;
    row.balance = card.balance;
    row.operatorName = operatorName;
    m_ledger.writeHistory(row);
    tx.commit();
}

QStringList CardDesk::batchNumbers(const QString& prefix, qint64 from, qint64 to)
{
    QStringList numbers;
    for (qint64 n = from; n <= to; ++n)
        numbers << prefix + QString::number(n);
    return numbers;
}

int CardDesk::issueBatch(const CardBatch& batch) const
{
    refuseControlCharacters({{QStringLiteral("卡号前缀"), batch.prefix}, {QStringLiteral("持卡人"), batch.company}},
                            batch.remark);
    const qint64 count = batchSize(batch.from, batch.to);
    if (count == 0)
        return 0;
    if (batch.from < 0)
        throw CardError(QStringLiteral("序号不能为负数"));
    if (count > 100000)
        throw CardError(QStringLiteral("一次最多发100000张卡"));
    if (batch.amount < 0)
        throw CardError(QStringLiteral("预存金额不能为负数"));
    // One hash for the whole batch: every card starts with the same password anyway, and
    // hashing is deliberately slow.
    const QString password = PasswordHash::make(batch.password);
    const QString today = TextFormat::isoDate(Clock::today());
    const QString level = batch.type == CardVocabulary::upgradeCard() ? batch.level : QString();
    Transaction tx(m_db);
    for (const QString& cardNo : batchNumbers(batch.prefix, batch.from, batch.to)) {
        try {
            ChangeMarks::insert(m_db, Cards,
                                {QStringLiteral("KH"), QStringLiteral("KNJE"), QStringLiteral("ZK"),
                                 QStringLiteral("GKLX"), QStringLiteral("PW"), QStringLiteral("QXXF"),
                                 QStringLiteral("DQRQ"), QStringLiteral("XFCS"), QStringLiteral("JB"),
                                 QStringLiteral("CKR"), QStringLiteral("BZ"), QStringLiteral("SCRQ"),
                                 QStringLiteral("ZT")},
                                {cardNo, batch.amount, batch.discount, batch.type, password, batch.limited ? 1 : 0,
                                 dateOrNull(batch.periodEnd), batch.uses, level, batch.company, batch.remark, today,
                                 CardVocabulary::normalState()});
        } catch (const DbError& e) {
            if (e.isKeyViolation())
                throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("已存在，这一批卡一张也没有发出"));
            throw;
        }
    }
    tx.commit();
    return static_cast<int>(count);
}

std::optional<CardRecord> CardDesk::load(const QString& cardNo) const
{
    QSqlQuery& q = StatementCache::of(m_db).exec(
        QStringLiteral("SELECT KH, KNJE, KF, CKR, ZJH, GKSR, QXXF, DQRQ, JFJSSJ, JB, BZ, YHFS, ZK, GKLX, SJ, GKDH, JF, "
                       "ZT FROM HY_INFO WHERE KH = ?"),
        {cardNo});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    CardRecord c;
    c.cardNo = text(q.value(0));
    c.balance = number(q.value(1));
    c.fee = number(q.value(2));
    c.holder = text(q.value(3));
    c.idNumber = text(q.value(4));
    c.birthday = TextFormat::fromIsoDate(text(q.value(5)));
    c.limited = q.value(6).toInt() != 0;
    c.periodEnd = TextFormat::fromIsoDate(text(q.value(7)));
    c.settlement = TextFormat::fromIsoDateTime(text(q.value(8)));
    c.level = text(q.value(9));
    c.remark = text(q.value(10));
    c.mode = text(q.value(11));
    c.discount = number(q.value(12));
    c.type = text(q.value(13));
    c.mobile = text(q.value(14));
    c.phone = text(q.value(15));
    c.points = number(q.value(16));
    c.state = text(q.value(17));
    q.finish();
    return c;
}

void CardDesk::edit(const CardRecord& card) const
{
    refuseControlCharacters(card);
    QString assignments = QStringLiteral("CKR = ?, ZJH = ?, GKSR = ?, QXXF = ?, YHFS = ?, ZK = ?, GKLX = ?, SJ = ?, "
                                         "GKDH = ?, DQRQ = ?");
    QVariantList binds = {card.holder,
                          card.idNumber,
                          dateOrNull(card.birthday),
                          card.limited ? 1 : 0,
                          card.mode,
                          card.discount,
                          card.type,
                          card.mobile,
                          card.phone,
                          dateOrNull(card.periodEnd)};
    if (!card.password.isEmpty()) {
        assignments += QStringLiteral(", PW = ?");
        binds << PasswordHash::make(card.password);
    }
    binds << card.cardNo;
    if (ChangeMarks::update(m_db, Cards, assignments, QStringLiteral("KH = ?"), binds) == 0)
        throw CardError(QStringLiteral("卡号：") + card.cardNo + QStringLiteral("不存在"));
}

void CardDesk::changePassword(const QString& cardNo, const QString& oldPassword, const QString& newPassword) const
{
    Transaction tx(m_db);
    existing(cardNo);
    const QVariant stored =
        StatementCache::of(m_db).scalar(QStringLiteral("SELECT PW FROM HY_INFO WHERE KH = ?"), {cardNo});
    if (!PasswordHash::verify(oldPassword, stored))
        throw CardError(QStringLiteral("旧密码输入错误，请检查"));
    ChangeMarks::update(m_db, Cards, QStringLiteral("PW = ?"), QStringLiteral("KH = ?"),
                        {PasswordHash::make(newPassword), cardNo});
    tx.commit();
}

MemberCard CardDesk::existing(const QString& cardNo) const
{
    std::optional<MemberCard> card = m_ledger.read(cardNo);
    if (!card)
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在"));
    return *card;
}

double CardDesk::deposit(const QString& cardNo, double amount, const Commission& commission,
                         const QString& operatorName) const
{
    Transaction tx(m_db);
    const MemberCard card = existing(cardNo);
    if (!CardVocabulary::takesDeposits(card.cardType))
        throw CardError(card.cardType + QStringLiteral("不能充值"));
    if (amount <= 0)
        throw CardError(QStringLiteral("存款金额必须大于0"));
    const double balance = m_ledger.changeBalance(cardNo, amount);
    writeCommission(cardNo, CardVocabulary::depositCommission(), commission, amount, operatorName);
    CardHistoryRow row;
    row.cardNo = cardNo;
    row.kind = CardHistoryKind::deposit();
    row.note = QStringLiteral("存款") + TextFormat::amountText(amount) + QStringLiteral("元");
    row.deposit = amount;
    row.balance = balance;
    row.operatorName = operatorName;
    m_ledger.writeHistory(row);
    tx.commit();
    return balance;
}

void CardDesk::disable(const QString& cardNo, const QString& reason) const
{
    if (!CardVocabulary::disableReasons().contains(reason))
        throw CardError(QStringLiteral("请选择禁用原因"));
    if (ChangeMarks::update(m_db, Cards, QStringLiteral("ZT = ?"), QStringLiteral("KH = ?"), {reason, cardNo}) == 0)
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在"));
}

void CardDesk::transfer(const QString& cardNo, const QString& toCardNo) const
{
    if (cardNo == toCardNo)
        throw CardError(QStringLiteral("两个卡号是一样的，不能过户"));
    Transaction tx(m_db);
    const MemberCard from = existing(cardNo);
    if (toCardNo.isEmpty() || !m_ledger.exists(toCardNo))
        throw CardError(QStringLiteral("卡号：") + toCardNo + QStringLiteral("不存在，不能过户"));
    // What is stored now moves, so a sale on the card since the window opened is not lost.
    if (from.balance == 0 && from.points == 0)
        throw CardError(QStringLiteral("卡内金额和积分都为0，不能过户"));
    if (from.balance != 0) {
        m_ledger.changeBalance(cardNo, -from.balance);
        m_ledger.changeBalance(toCardNo, from.balance);
    }
    if (from.points != 0) {
        m_ledger.changePoints(cardNo, -from.points);
        m_ledger.changePoints(toCardNo, from.points);
    }
    tx.commit();
}

double CardDesk::cashReward(const QString& cardNo, double amount, const QString& operatorName) const
{
    Transaction tx(m_db);
    existing(cardNo);
    if (amount <= 0)
        throw CardError(QStringLiteral("奖励金额必须大于0"));
    const double balance = m_ledger.changeBalance(cardNo, amount);
    CardHistoryRow row;
    row.cardNo = cardNo;
    row.kind = CardHistoryKind::cashReward();
    row.note = QStringLiteral("奖励") + TextFormat::amountText(amount) + QStringLiteral("元现金");
    row.deposit = amount;
    row.balance = balance;
    row.operatorName = operatorName;
    m_ledger.writeHistory(row);
    tx.commit();
    return balance;
}

double CardDesk::changePoints(const QString& cardNo, double delta, const QString& reason,
                              const QString& operatorName) const
{
    if (delta == 0)
        throw CardError(QStringLiteral("积分必须大于0"));
    Transaction tx(m_db);
    existing(cardNo);
    const double points = m_ledger.changePoints(cardNo, delta);
    CardHistoryRow row;
    row.cardNo = cardNo;
    row.kind = CardHistoryKind::points();
    row.note = (delta > 0 ? QStringLiteral("奖励") : QStringLiteral("扣减")) +
               TextFormat::amountText(std::fabs(delta)) + QStringLiteral("积分") + QStringLiteral(" 原因：") + reason;
    row.operatorName = operatorName;
    m_ledger.writeHistory(row);
    tx.commit();
    return points;
}

void CardDesk::refund(const QString& cardNo) const
{
    if (ChangeMarks::remove(m_db, Cards, QStringLiteral("KH = ?"), {cardNo}) == 0)
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在"));
}
