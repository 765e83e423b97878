/*
 * Runs the counter's member-card operations on the HY_INFO table. Cards can be issued singly or in
 * a batch, edited, have their password or points changed, take deposits and cash rewards, be
 * disabled and reinstated, transferred, or refunded and removed. A writing operation validates its
 * input, opens a Transaction, and reads the card's current row through m_ledger inside it. It
 * changes rows through ChangeMarks and the ledger, adds a history row and an operation-log line,
 * and commits last. Any CardError thrown before commit leaves nothing committed.
 */
#include "members/CardDesk.h"

#include "common/Clock.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "common/TypedText.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/OperationLog.h"
#include "data/PasswordHash.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "members/CardVocabulary.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <cmath>

namespace {

// Every card operation leaves a line in the operation log, inside its own transaction.
void logCard(const QSqlDatabase& db, const QString& cardNo, const QString& what)
{
    // The caption is "卡号" followed by the number. Callers in this file call this before their own
    // commit, so the log line belongs to the same transaction as the change.
    OperationLog::record(db, {OperationLog::cardOperation(), {}, {}, QStringLiteral("卡号") + cardNo, what});
}

} // namespace

namespace {

const QString Cards = QStringLiteral("HY_INFO");

using TextFormat::text;

double number(const QVariant& v)
{
    // A value that StoredNumber cannot read counts as 0, so fee and rate fields never fail a
    // lookup.
    return StoredNumber::read(v, 0.0).value_or(0);
}

QVariant dateOrNull(const QDate& d)
{
    // An invalid date is bound as a null string value, so the column gets NULL rather than an
    // empty text.
    return d.isValid() ? QVariant(TextFormat::isoDate(d)) : QVariant(QMetaType(QMetaType::QString));
}

// The first column of every row of a statement without values, as text.
QStringList column(const QSqlDatabase& db, const QString& sql)
{
    QStringList values;
    QSqlQuery& q = StatementCache::of(db).exec(sql);
    while (q.next())
        values << text(q.value(0));
    // Finishing the cached statement releases its result set before the same SQL is run again.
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
    // Refuses text that is not a number, has a fraction, or exceeds 10^12 in magnitude: "300"
    // gives 300, while "12.5" and "2e13" are refused.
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
    // Fields are checked in the order given and the first refusal is thrown; the remark is checked
    // last, with line breaks allowed.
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

static void refuseControlCharacters(const MemberCard& card)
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
    // No fee row for the card type gives nothing, which lets the caller tell a missing type from a
    // zero fee.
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
    // When level names repeat, the row with the lowest JBH wins. A null result gives nothing.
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
    // No staff chosen, or a name not in STAFF_TAB, writes no commission and is not an error. With
    // repeated names the first row by rowid is used.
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

void CardDesk::writeIssueDeposit(const QString& cardNo, double amount, const QString& operatorName) const
{
    CardHistoryRow row;
    row.cardNo = cardNo;
    row.kind = CardHistoryKind::deposit();
    row.note = QStringLiteral("购卡存款");
    row.deposit = amount;
    // A new card starts from zero, so its balance after this first deposit is the deposit itself.
    row.balance = amount;
    row.operatorName = operatorName;
    m_ledger.writeHistory(row);
}

void CardDesk::issue(const MemberCard& card, const Commission& commission, const QString& operatorName) const
{
    // A blank number gets the same message as a duplicate; that message covers both cases.
    if (card.cardNo.trimmed().isEmpty())
        throw duplicateNumber();
    refuseControlCharacters(card);
    // Checked before the transaction opens, so a refused card never takes the write lock.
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
             card.cardType == CardVocabulary::upgradeCard() ? card.level : QString(), QString(), card.mode, card.percent,
             card.cardType, PasswordHash::make(card.password), card.mobile, card.phone, dateOrNull(card.periodEnd),
             CardVocabulary::normalState(), TextFormat::isoDate(Clock::today())});
    } catch (const DbError& e) {
        // A key violation on KH means the number is already taken and becomes the user's duplicate
        // message. Any other database error passes through unchanged.
        if (e.isKeyViolation())
            throw duplicateNumber();
        throw;
    }
    // The commission is based on the opening balance, then the opening balance is written as a
    // deposit in the card's history.
    writeCommission(card.cardNo, CardVocabulary::issueCommission(), commission, card.balance, operatorName);
    writeIssueDeposit(card.cardNo, card.balance, operatorName);
    logCard(m_db, card.cardNo, QStringLiteral("发卡：") + card.cardType);
    tx.commit();
}

QStringList CardDesk::batchNumbers(const QString& prefix, qint64 from, qint64 to)
{
    QStringList numbers;
    // Numbers are not zero-padded: prefix "VIP", from 8 to 10 gives VIP8, VIP9, VIP10. from > to
    // gives an empty list.
    for (qint64 n = from; n <= to; ++n)
        numbers << prefix + QString::number(n);
    return numbers;
}

int CardDesk::issueBatch(const CardBatch& batch, const QString& operatorName) const
{
    refuseControlCharacters({{QStringLiteral("卡号前缀"), batch.prefix}, {QStringLiteral("持卡人"), batch.company}},
                            batch.remark);
    const qint64 count = batchSize(batch.from, batch.to);
    // An empty range issues nothing and returns before the other checks.
    if (count == 0)
        return 0;
    if (batch.from < 0)
        throw CardError(QStringLiteral("序号不能为负数"));
    // The cap bounds both the hashing loop and the transaction, and keeps the count within the int
    // that is returned.
    if (count > 100000)
        throw CardError(QStringLiteral("一次最多发100000张卡"));
    if (batch.amount < 0)
        throw CardError(QStringLiteral("预存金额不能为负数"));
    const QString today = TextFormat::isoDate(Clock::today());
    // As with single cards, the level is stored only for the upgrade card type.
    const QString level = batch.type == CardVocabulary::upgradeCard() ? batch.level : QString();
    // Each card its own salt, so equal passwords never show as equal hashes. Hashing is
    // deliberately slow, so it is done before the transaction takes the write lock.
    const QStringList numbers = batchNumbers(batch.prefix, batch.from, batch.to);
    QStringList passwords;
    passwords.reserve(numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i)
        passwords << PasswordHash::make(batch.password);
    Transaction tx(m_db);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QString& cardNo = numbers.at(i);
        try {
            ChangeMarks::insert(m_db, Cards,
                                {QStringLiteral("KH"), QStringLiteral("KNJE"), QStringLiteral("ZK"),
                                 QStringLiteral("GKLX"), QStringLiteral("PW"), QStringLiteral("QXXF"),
                                 QStringLiteral("DQRQ"), QStringLiteral("XFCS"), QStringLiteral("JB"),
                                 QStringLiteral("CKR"), QStringLiteral("BZ"), QStringLiteral("SCRQ"),
                                 QStringLiteral("ZT")},
                                {cardNo, batch.amount, batch.discount, batch.type, passwords.at(i),
                                 batch.limited ? 1 : 0,
                                 dateOrNull(batch.periodEnd), batch.uses, level, batch.company, batch.remark, today,
                                 CardVocabulary::normalState()});
        } catch (const DbError& e) {
            // The commit below is reached only after every card is inserted, so one taken number
            // stops the whole batch, and the message says so.
            if (e.isKeyViolation())
                throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("已存在，这一批卡一张也没有发出"));
            throw;
        }
        writeIssueDeposit(cardNo, batch.amount, operatorName);
    }
    tx.commit();
    return static_cast<int>(count);
}

std::optional<MemberCard> CardDesk::load(const QString& cardNo) const
{
    return m_ledger.read(cardNo);
}

void CardDesk::edit(const MemberCard& card) const
{
    refuseControlCharacters(card);
    QString assignments = QStringLiteral("CKR = ?, ZJH = ?, GKSR = ?, QXXF = ?, YHFS = ?, ZK = ?, GKLX = ?, SJ = ?, "
                                         "GKDH = ?, DQRQ = ?");
    QVariantList binds = {card.holder,
                          card.idNumber,
                          dateOrNull(card.birthday),
                          card.limited ? 1 : 0,
                          card.mode,
                          card.percent,
                          card.cardType,
                          card.mobile,
                          card.phone,
                          dateOrNull(card.periodEnd)};
    // An empty password means "unchanged", so PW is added to the update only when one is typed.
    if (!card.password.isEmpty()) {
        assignments += QStringLiteral(", PW = ?");
        binds << PasswordHash::make(card.password);
    }
    // The card number is bound last because it fills the WHERE clause after all the assignments.
    // Balance, fee, points and state are never touched here.
    binds << card.cardNo;
    // Zero rows changed means no card with this number exists.
    if (ChangeMarks::update(m_db, Cards, assignments, QStringLiteral("KH = ?"), binds) == 0)
        throw CardError(QStringLiteral("卡号：") + card.cardNo + QStringLiteral("不存在"));
}

void CardDesk::changePassword(const QString& cardNo, const QString& oldPassword, const QString& newPassword) const
{
    Transaction tx(m_db);
    // Called for its throw: a missing card is reported before the password is checked.
    existing(cardNo);
    const QVariant stored = m_ledger.storedPassword(cardNo);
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
    // addMoney returns the balance stored after the change, which this method returns too.
    const double balance =
        addMoney(cardNo, amount, CardHistoryKind::deposit(),
                 QStringLiteral("存款") + TextFormat::amountText(amount) + QStringLiteral("元"), operatorName);
    // The commission is based on the amount deposited, not on the new balance.
    writeCommission(cardNo, CardVocabulary::depositCommission(), commission, amount, operatorName);
    tx.commit();
    return balance;
}

double CardDesk::addMoney(const QString& cardNo, double amount, const QString& kind, const QString& note,
                          const QString& operatorName) const
{
    // changeBalance adds to the stored value and its result becomes the balance recorded in the
    // history row.
    const double balance = m_ledger.changeBalance(cardNo, amount);
    CardHistoryRow row;
    row.cardNo = cardNo;
    row.kind = kind;
    row.note = note;
    row.deposit = amount;
    row.balance = balance;
    row.operatorName = operatorName;
    m_ledger.writeHistory(row);
    logCard(m_db, cardNo, note);
    return balance;
}

void CardDesk::disable(const QString& cardNo, const QString& reason) const
{
    // Only a listed reason is accepted. The reason text itself becomes the card's state, which
    // reinstate later compares with the normal state.
    if (!CardVocabulary::disableReasons().contains(reason))
        throw CardError(QStringLiteral("请选择禁用原因"));
    Transaction tx(m_db);
    if (ChangeMarks::update(m_db, Cards, QStringLiteral("ZT = ?"), QStringLiteral("KH = ?"), {reason, cardNo}) == 0)
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在"));
    logCard(m_db, cardNo, QStringLiteral("禁用：") + reason);
    tx.commit();
}

void CardDesk::reinstate(const QString& cardNo, const QString& operatorName) const
{
    Transaction tx(m_db);
    const MemberCard card = existing(cardNo);
    // The state is trimmed before comparing, so padding in the stored text does not count as a
    // different state.
    if (card.state.trimmed() == CardVocabulary::normalState())
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("的状态已经是正常"));
    ChangeMarks::update(m_db, Cards, QStringLiteral("ZT = ?"), QStringLiteral("KH = ?"),
                        {CardVocabulary::normalState(), cardNo});
    CardHistoryRow row;
    row.cardNo = cardNo;
    row.kind = CardHistoryKind::reinstated();
    row.note = QStringLiteral("由“") + card.state + QStringLiteral("”恢复正常");
    row.balance = card.balance;
    row.operatorName = operatorName;
    m_ledger.writeHistory(row);
    logCard(m_db, cardNo, row.note);
    tx.commit();
}

void CardDesk::transfer(const QString& cardNo, const QString& toCardNo, const QString& operatorName) const
{
    // Checked before the transaction, since moving a card's value onto itself would change
    // nothing.
    if (cardNo == toCardNo)
        throw CardError(QStringLiteral("两个卡号是一样的，不能过户"));
    Transaction tx(m_db);
    const MemberCard from = existing(cardNo);
    if (toCardNo.isEmpty() || !m_ledger.exists(toCardNo))
        throw CardError(QStringLiteral("卡号：") + toCardNo + QStringLiteral("不存在，不能过户"));
    // What is stored now moves, so a sale on the card since the window opened is not lost.
    if (from.balance == 0 && from.points == 0)
        throw CardError(QStringLiteral("卡内金额和积分都为0，不能过户"));
    // Money and points move as separate pairs of changes. Only non-zero parts are changed, so a
    // card with only points keeps its balance untouched.
    if (from.balance != 0) {
        m_ledger.changeBalance(cardNo, -from.balance);
        m_ledger.changeBalance(toCardNo, from.balance);
    }
    if (from.points != 0) {
        m_ledger.changePoints(cardNo, -from.points);
        m_ledger.changePoints(toCardNo, from.points);
    }
    // Both cards say where their money and points went, so no balance jumps unexplained.
    const QString moved = TextFormat::amountText(from.balance) + QStringLiteral("元，积分") +
                          TextFormat::amountText(from.points);
    CardHistoryRow out;
    out.cardNo = cardNo;
    out.kind = CardHistoryKind::transfer();
    out.note = QStringLiteral("过户到卡号") + toCardNo + QStringLiteral("：金额") + moved;
    out.deposit = -from.balance;
    out.balance = 0;
    out.operatorName = operatorName;
    m_ledger.writeHistory(out);
    // The incoming row copies the outgoing one, so kind and operator match. Its balance is read
    // again after the changes, so it holds the target card's new total.
    CardHistoryRow in = out;
    in.cardNo = toCardNo;
    in.note = QStringLiteral("从卡号") + cardNo + QStringLiteral("过户转入：金额") + moved;
    in.deposit = from.balance;
    in.balance = existing(toCardNo).balance;
    m_ledger.writeHistory(in);
    // Only the source card gets an operation-log line; the target card's side is recorded in its
    // history row.
    logCard(m_db, cardNo, out.note);
    tx.commit();
}

double CardDesk::cashReward(const QString& cardNo, double amount, const QString& operatorName) const
{
    Transaction tx(m_db);
    // Called only for its check, so a missing card is reported before a bad amount.
    existing(cardNo);
    if (amount <= 0)
        throw CardError(QStringLiteral("奖励金额必须大于0"));
    const double balance =
        addMoney(cardNo, amount, CardHistoryKind::cashReward(),
                 QStringLiteral("奖励") + TextFormat::amountText(amount) + QStringLiteral("元现金"), operatorName);
    tx.commit();
    return balance;
}

double CardDesk::changePoints(const QString& cardNo, double delta, const QString& reason,
                              const QString& operatorName) const
{
    // A negative delta is accepted and deducts points; only zero is refused.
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
    logCard(m_db, cardNo, row.note);
    tx.commit();
    return points;
}

void CardDesk::refund(const QString& cardNo, double shownBalance, const QString& operatorName) const
{
    Transaction tx(m_db);
    const MemberCard card = existing(cardNo);
    // The person answered a question about the balance shown; a sale or deposit since then
    // would pay back a different sum, so the question is asked again.
    if (std::fabs(card.balance - shownBalance) > 1e-6)
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("的余额已变为") +
                        TextFormat::amountText(card.balance) + QStringLiteral("元，请重新退卡"));
    CardHistoryRow row;
    row.cardNo = cardNo;
    row.kind = CardHistoryKind::refund();
    row.note = QStringLiteral("退卡退还余额") + TextFormat::amountText(card.balance) + QStringLiteral("元，卡费") +
               TextFormat::amountText(card.fee) + QStringLiteral("元");
    // The card fee is named in the note but is not part of the amount paid back.
    row.deposit = -card.balance; // money leaves the card and the till
    row.balance = 0;
    row.operatorName = operatorName;
    // The history row is written before the card row is removed. If no row is removed, the throw
    // comes before commit, so that history row is not committed.
    m_ledger.writeHistory(row);
    if (ChangeMarks::remove(m_db, Cards, QStringLiteral("KH = ?"), {cardNo}) == 0)
        throw CardError(QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在"));
    logCard(m_db, cardNo, row.note);
    tx.commit();
}
