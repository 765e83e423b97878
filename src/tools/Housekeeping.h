#pragma once

#include <QDate>
#include <QSqlDatabase>

// Cleanup of old retail records, initialisation of groups of tables and the two stock
// commands of the initialisation window. Each runs in one transaction.
namespace Housekeeping {

// Removes the receipts made before the start of day, with their lines (found by receipt
// number). Returns the number of receipts removed.
int removeSalesBefore(const QSqlDatabase& db, const QDate& day);

enum Item {
    RetailRecords = 0x01,   // 商品零售记录
    Goods = 0x02,           // 商品资料: goods, model stock, categories and retail records
    MemberHistory = 0x04,   // 会员消费记录
    MemberCards = 0x08,     // 会员卡资料: cards and their history
    Slips = 0x10,           // 进货单记录
    Stocktaking = 0x20,     // 盘点单记录
    CardCommissions = 0x40, // 售卡提成记录
};

// Empties the tables of every item in items, all of them or none.
void initialise(const QSqlDatabase& db, int items);

// Every goods and model stock to 0; returns the goods changed.
int zeroStock(const QSqlDatabase& db);
// Each goods with model rows takes the sum of their stock; returns the goods changed.
int settleStock(const QSqlDatabase& db);

} // namespace Housekeeping
