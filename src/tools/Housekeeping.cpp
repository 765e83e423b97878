/*
 * Removes old receipts, empties chosen groups of tables and runs the two stock commands. Each runs
 * inside one Transaction that writes its OperationLog entry before commit, so the entry is
 * committed together with the change it describes.
 */
#include "tools/Housekeeping.h"

#include "common/TextFormat.h"
#include "data/OperationLog.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "goods/StockLedger.h"

#include <QStringList>

namespace {

// Local housekeeping: plain deletions without tombstones, so the head office keeps its
// copies of what a shop clears here.
void empty(const QSqlDatabase& db, const char* table)
{
    // No WHERE clause, so every row goes. Each caller in this file passes a string literal as
    // table.
    Sql::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

} // namespace

namespace Housekeeping {

int removeSalesBefore(const QSqlDatabase& db, const QDate& day)
{
    // The cutoff is midnight at the start of day, compared with a strict <, so day 2009-7-15
    // removes receipts up to the end of 2009-7-14.
    const QString start = TextFormat::isoDateTime(QDateTime(day, QTime(0, 0)));
    Transaction tx(db);
    // Lines go first, while their receipts still exist for the subquery to find. The other order
    // would find no receipts and leave the lines behind.
    Sql::exec(db, QStringLiteral("DELETE FROM SYSPMX_TAB WHERE DJH IN (SELECT DJH FROM SYJL_TAB WHERE SYSJ < ?)"),
              {start});
    QSqlQuery removed = Sql::exec(db, QStringLiteral("DELETE FROM SYJL_TAB WHERE SYSJ < ?"), {start});
    const int receipts = removed.numRowsAffected();
    removed.finish();
    OperationLog::record(db, {OperationLog::maintenance(), {}, {}, {},
                              QStringLiteral("清理%1之前的收银记录%2笔").arg(TextFormat::dateText(day)).arg(receipts)});
    tx.commit();
    return receipts;
}

// Overlapping items empty a table twice, as 0x03 does with SYSPMX_TAB and SYJL_TAB, and the second
// DELETE finds nothing. The log shows the mask in decimal, so 0x0A appears as 10.
void initialise(const QSqlDatabase& db, int items)
{
    Transaction tx(db);
    if (items & RetailRecords) {
        empty(db, "SYSPMX_TAB");
        empty(db, "SYJL_TAB");
    }
    if (items & Goods) {
        empty(db, "SP_INFO");
        empty(db, "XHKCMX_TAB");
        empty(db, "SPFL_TAB");
        empty(db, "SYSPMX_TAB");
        empty(db, "SYJL_TAB");
    }
    if (items & MemberHistory)
        empty(db, "HYXFJL_TAB");
    if (items & MemberCards) {
        empty(db, "HY_INFO");
        empty(db, "HYXFJL_TAB");
    }
    if (items & Slips) {
        empty(db, "JTH_TAB");
        empty(db, "JTHMX_TAB");
        empty(db, "JTHXHMX_TAB");
    }
    if (items & Stocktaking) {
        empty(db, "PDJL_TAB");
        empty(db, "PDMX_TAB");
    }
    if (items & CardCommissions)
        empty(db, "SKTC_TAB");
    OperationLog::record(db, {OperationLog::maintenance(), {}, {}, {}, QStringLiteral("系统初始化，项目%1").arg(items)});
    tx.commit();
}

int zeroStock(const QSqlDatabase& db)
{
    Transaction tx(db);
    const int changed = StockLedger(db).zeroAll();
    OperationLog::record(db, {OperationLog::stockCorrection(), {}, {}, {}, QStringLiteral("库存清零%1种").arg(changed)});
    tx.commit();
    return changed;
}

int settleStock(const QSqlDatabase& db)
{
    Transaction tx(db);
    const int changed = StockLedger(db).settleToModels();
    OperationLog::record(db, {OperationLog::stockCorrection(), {}, {}, {},
                              QStringLiteral("按型号库存核对%1种").arg(changed)});
    tx.commit();
    return changed;
}

} // namespace Housekeeping
