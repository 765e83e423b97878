#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

// The data work of the migration steps (SchemaSteps), each a plain function of the database
// it upgrades, run inside that step's transaction.
namespace MigrationWork {

// The numbers of the dictionaries and of staff that became unique keys: a duplicate's
// tombstone would otherwise delete the original at every shop.
struct UniqueKey
{
    const char* table;
    QStringList columns;
    const char* what;    // the table as the shop knows it, "商品单位"
    const char* caption; // its number, "编号"
};
const QList<UniqueKey>& uniqueKeys();

// Throws DbError naming the first duplicate of a unique key found, so the upgrade stops with
// a message the owner can act on.
void refuseDuplicateKeys(const QSqlDatabase& db);

// Supplier telephone, mobile and fax numbers became text: the number column showed an
// empty one as 0.
void blankZeroTelephones(const QSqlDatabase& db);

// The goods below their alarm quantity (the check after every login) in an index of their
// own; a partial index, which the schema description does not express.
void createStockAlarmIndex(const QSqlDatabase& db);

// Slip lines, count rows and their model rows are named by their line number (HH) between a
// shop and its server. Rows written before lines were numbered all carry 0: they are
// numbered in the order they were written within their slip or count batch, their model
// rows follow the line of their goods, and all of them are marked to be sent again.
void numberOldLines(const QSqlDatabase& db);

// Reprinting a past receipt became a right of its own: whoever may set up operators gets it,
// and hands it on.
void grantReprintRight(const QSqlDatabase& db);

// The shift records, the operation log, the running shift's report and clearing the log
// became rights of their own, granted like the reprint right.
void grantShiftRights(const QSqlDatabase& db);

// Opening the cash drawer at the till without a sale became a right of its own, granted like
// the reprint right.
void grantDrawerRight(const QSqlDatabase& db);

// Goods names' pinyin initials became a stored column (SP_INFO.PYM): every goods row gets
// them. Not marked for sending: each shop works them out from the name itself, and a goods
// row sent again would carry a stock figure a transfer may have moved on the server.
void fillGoodsInitials(const QSqlDatabase& db);

} // namespace MigrationWork
