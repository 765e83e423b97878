/*
 * Keeps the list of held receipt numbers in GQJY_TAB through the connection's StatementCache. hold
 * adds a row and release deletes it. list joins each row to the basket state and lines stored
 * under the same receipt number to summarise it.
 */
#include "cashier/HeldSales.h"

#include "common/Clock.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/StatementCache.h"

#include <QSqlQuery>

HeldSales::HeldSales(const QString& connection) : m_sql(&StatementCache::of(connection)) {}

QVector<HeldSale> HeldSales::list() const
{
    // The LEFT JOINs keep a held row that has no state row or no lines. COUNT then gives 0 and the
    // SUMs are null, which are read as 0 below.
    QSqlQuery& q = m_sql->exec(QStringLiteral(
        "SELECT g.DJH, g.GQSJ, g.CZY, z.HYKH, z.LB, COUNT(m.rowid), SUM(m.SL), SUM(m.JE) FROM GQJY_TAB g "
        "LEFT JOIN SYZT_TAB z ON z.DJH = g.DJH LEFT JOIN SYSPMX_TAB m ON m.DJH = g.DJH "
        "GROUP BY g.DJH, g.GQSJ, g.CZY, z.HYKH, z.LB ORDER BY g.GQSJ, g.DJH"));
    QVector<HeldSale> held;
    while (q.next()) {
        HeldSale sale;
        sale.receiptNo = q.value(0).toString();
        sale.heldAt = TextFormat::fromIsoDateTime(q.value(1).toString());
        sale.operatorName = q.value(2).toString();
        sale.cardNo = q.value(3).toString();
        // Only the text "退货" marks a return. Any other value, including a missing state row,
        // counts as a sale.
        sale.mode = q.value(4).toString() == QStringLiteral("退货") ? SaleMode::Return : SaleMode::Sale;
        sale.lineCount = q.value(5).toInt();
        // The summed quantity is read as a stored number and rounded to a whole count.
        sale.quantity = qRound(StoredNumber::read(q.value(6), 0).value_or(0));
        sale.total = StoredNumber::read(q.value(7), 0).value_or(0);
        held.append(sale);
    }
    // Releases the cached statement's results so it can be run again.
    q.finish();
    return held;
}

bool HeldSales::isHeld(const QString& receiptNo) const
{
    // A null scalar means no row matched, i.e. the basket is not held.
    return !m_sql->scalar(QStringLiteral("SELECT 1 FROM GQJY_TAB WHERE DJH = ?"), {receiptNo}).isNull();
}

void HeldSales::hold(const QString& receiptNo, const QString& operatorName)
{
    // The hold time is stored as text; list orders by it and then by receipt number.
    m_sql->exec(QStringLiteral("INSERT INTO GQJY_TAB (DJH, GQSJ, CZY) VALUES (?, ?, ?)"),
                {receiptNo, TextFormat::isoDateTime(Clock::now()), operatorName});
}

bool HeldSales::release(const QString& receiptNo)
{
    // Zero affected rows means the basket was not on the list, e.g. a second recall of the same
    // basket.
    return m_sql->exec(QStringLiteral("DELETE FROM GQJY_TAB WHERE DJH = ?"), {receiptNo}).numRowsAffected() > 0;
}
