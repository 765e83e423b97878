#include "cashier/StoredBasket.h"

#include "cashier/PriceRules.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/RelaxedDurability.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"

#include <QSqlQuery>

namespace {

const QString Lines = QStringLiteral("SYSPMX_TAB");

using TextFormat::text;

QVariant nullIfEmpty(const QVariant& v)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return QVariant();
    return v;
}

BasketLine readLine(const QSqlQuery& q)
{
    BasketLine line;
    line.rowid = q.value(0).toLongLong();
    line.goodsNo = text(q.value(1));
    line.barcode = text(q.value(2));
    line.name = text(q.value(3));
    line.modelNo = q.value(4);
    line.modelName = text(q.value(5));
    line.colourNo = q.value(6);
    line.colourName = text(q.value(7));
    line.quantity = qRound(StoredNumber::read(q.value(8), 0).value_or(0));
    line.price = StoredNumber::read(q.value(9), 0).value_or(0);
    line.percent = PriceRules::storedPercent(q.value(10)).value_or(100);
    line.amount = StoredNumber::read(q.value(11), 0).value_or(0);
    line.unitNo = q.value(12);
    line.unitName = text(q.value(13));
    line.rungUp = TextFormat::fromIsoDateTime(text(q.value(14)));
    return line;
}

} // namespace

StoredBasket::StoredBasket(const QString& connection) : m_connection(connection), m_sql(&StatementCache::of(connection))
{
}

QSqlDatabase StoredBasket::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString StoredBasket::recoverableReceipt() const
{
    // The open basket's state row names it; held baskets keep theirs beside it. A basket
    // recalled from hold has older lines than a sale settled after it, so the row, not the
    // newest line, says which basket was open.
    QSqlQuery& q = m_sql->exec(QStringLiteral("SELECT DJH FROM SYZT_TAB WHERE DJH NOT IN (SELECT DJH FROM GQJY_TAB)"));
    QStringList named;
    while (q.next())
        named << text(q.value(0));
    q.finish();
    for (const QString& receipt : named) {
        if (m_sql->scalar(QStringLiteral("SELECT 1 FROM SYJL_TAB WHERE DJH = ? LIMIT 1"), {receipt}).isNull() &&
            !m_sql->scalar(QStringLiteral("SELECT 1 FROM SYSPMX_TAB WHERE DJH = ? LIMIT 1"), {receipt}).isNull())
            return receipt;
    }
    if (!named.isEmpty())
        return QString();
    // A shop from before the state rows: lines are only ever appended to the open basket, so
    // the newest line belongs to it if any basket is open; a receipt with a header is settled
    // and never comes back.
    const QString receipt = text(m_sql->scalar(QStringLiteral(
        "SELECT DJH FROM SYSPMX_TAB WHERE DJH NOT IN (SELECT DJH FROM GQJY_TAB) ORDER BY rowid DESC LIMIT 1")));
    if (receipt.isEmpty())
        return QString();
    if (!m_sql->scalar(QStringLiteral("SELECT 1 FROM SYJL_TAB WHERE DJH = ? LIMIT 1"), {receipt}).isNull())
        return QString();
    return receipt;
}

bool StoredBasket::receiptInUse(const QString& receiptNo) const
{
    return !m_sql->scalar(QStringLiteral("SELECT 1 FROM SYJL_TAB WHERE DJH = ? LIMIT 1"), {receiptNo}).isNull() ||
           !m_sql->scalar(QStringLiteral("SELECT 1 FROM SYSPMX_TAB WHERE DJH = ? LIMIT 1"), {receiptNo}).isNull();
}

QVector<BasketLine> StoredBasket::load(const QString& receiptNo) const
{
    QSqlQuery& q = m_sql->exec(QStringLiteral("SELECT rowid, BH, TXM, MC, XHBH, XHMC, SBBH, SBMC, SL, DJ, ZK, JE, "
                                              "DWBH, DWMC, RQ FROM SYSPMX_TAB WHERE DJH = ? ORDER BY rowid"),
                               {receiptNo});
    QVector<BasketLine> lines;
    while (q.next())
        lines.append(readLine(q));
    q.finish();
    return lines;
}

void StoredBasket::insert(const QString& receiptNo, BasketLine& line, int branch)
{
    static const QStringList columns = {
        QStringLiteral("DJH"),  QStringLiteral("BH"),   QStringLiteral("TXM"),  QStringLiteral("MC"),
        QStringLiteral("XHBH"), QStringLiteral("XHMC"), QStringLiteral("SBBH"), QStringLiteral("SBMC"),
        QStringLiteral("SL"),   QStringLiteral("DJ"),   QStringLiteral("ZK"),   QStringLiteral("JE"),
        QStringLiteral("DWBH"), QStringLiteral("DWMC"), QStringLiteral("RQ"),   QStringLiteral("QYBH")};
    // The line is written at once, so a crash of the program never loses it; the disk flush
    // is left to the next settlement (which flushes everything before it). A power cut may
    // cost the open basket's newest lines, never a settled sale. In a transaction of its own
    // so that a replication pass under way hands the write lock over at once.
    RelaxedDurability relaxed(database());
    Transaction tx(database());
    line.rowid = ChangeMarks::insert(
        database(), Lines, columns,
        {receiptNo, line.goodsNo, line.barcode, line.name, nullIfEmpty(line.modelNo),
         line.modelNo.isNull() ? QVariant() : QVariant(line.modelName), nullIfEmpty(line.colourNo),
         line.modelNo.isNull() ? QVariant() : QVariant(line.colourName), line.quantity, line.price, line.percent,
         line.amount, nullIfEmpty(line.unitNo), line.unitName, TextFormat::isoDateTime(line.rungUp), branch});
    tx.commit();
    relaxed.restore();
}

void StoredBasket::updateAmount(const BasketLine& line)
{
    ChangeMarks::update(database(), Lines, QStringLiteral("ZK = ?, JE = ?"), QStringLiteral("rowid = ?"),
                        {line.percent, line.amount, line.rowid});
}

void StoredBasket::updatePrice(const BasketLine& line)
{
    ChangeMarks::update(database(), Lines, QStringLiteral("DJ = ?, JE = ?"), QStringLiteral("rowid = ?"),
                        {line.price, line.amount, line.rowid});
}

void StoredBasket::updateModel(const BasketLine& line)
{
    ChangeMarks::update(
        database(), Lines, QStringLiteral("XHBH = ?, XHMC = ?, SBBH = ?, SBMC = ?"), QStringLiteral("rowid = ?"),
        {nullIfEmpty(line.modelNo), line.modelName, nullIfEmpty(line.colourNo), line.colourName, line.rowid});
}

void StoredBasket::remove(qint64 rowid)
{
    m_sql->exec(QStringLiteral("DELETE FROM SYSPMX_TAB WHERE rowid = ?"), {rowid});
}

void StoredBasket::removeAll(const QString& receiptNo)
{
    m_sql->exec(QStringLiteral("DELETE FROM SYSPMX_TAB WHERE DJH = ?"), {receiptNo});
}

void StoredBasket::saveState(const QString& receiptNo, const State& state)
{
    // The card is empty text, never null, without a card.
    const QString card = state.cardNo.isNull() ? QStringLiteral("") : state.cardNo;
    const QString mode = state.mode == SaleMode::Return ? QStringLiteral("退货") : QStringLiteral("销售");
    if (m_sql
            ->exec(QStringLiteral("UPDATE SYZT_TAB SET HYKH = ?, LB = ?, ZK = ?, YDJH = ? WHERE DJH = ?"),
                   {card, mode, state.percent, state.returnOf, receiptNo})
            .numRowsAffected() > 0)
        return;
    m_sql->exec(QStringLiteral("INSERT INTO SYZT_TAB (DJH, HYKH, LB, ZK, YDJH) VALUES (?, ?, ?, ?, ?)"),
                {receiptNo, card, mode, state.percent, state.returnOf});
}

std::optional<StoredBasket::State> StoredBasket::state(const QString& receiptNo) const
{
    QSqlQuery& q = m_sql->exec(QStringLiteral("SELECT HYKH, LB, ZK, YDJH FROM SYZT_TAB WHERE DJH = ?"), {receiptNo});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    State s;
    s.cardNo = text(q.value(0));
    s.mode = text(q.value(1)) == QStringLiteral("退货") ? SaleMode::Return : SaleMode::Sale;
    s.percent = PriceRules::storedPercent(q.value(2)).value_or(100);
    s.returnOf = text(q.value(3));
    q.finish();
    return s;
}

void StoredBasket::keepOnlyState(const QString& receiptNo)
{
    // Held baskets keep their card and mode until they are recalled.
    m_sql->exec(QStringLiteral("DELETE FROM SYZT_TAB WHERE DJH <> ? AND DJH NOT IN (SELECT DJH FROM GQJY_TAB)"),
                {receiptNo});
}

void StoredBasket::removeState(const QString& receiptNo)
{
    m_sql->exec(QStringLiteral("DELETE FROM SYZT_TAB WHERE DJH = ?"), {receiptNo});
}
