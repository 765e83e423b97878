#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The log of sensitive actions (CZRZ_TAB): who did what at which till, on which receipt or
// goods, and what a value was before and after. Rows are written on the action's own
// connection, so an action that runs in a transaction logs inside it: a rolled-back action
// leaves no row, a committed one always has its row.
namespace OperationLog {

struct Entry
{
    QString action;    // CZ, one of the words below
    QString receiptNo; // DJH
    QString goodsNo;   // SPBH
    QString before;    // YZ
    QString after;     // XZ
};

// The words of the action column, so the log window and the shift report find them.
inline QString login() { return QStringLiteral("登录"); }
inline QString loginRefused() { return QStringLiteral("登录失败"); }
inline QString handover() { return QStringLiteral("交班"); }
inline QString priceChange() { return QStringLiteral("收银改价"); }
inline QString discount() { return QStringLiteral("收银折扣"); }
inline QString lineDeleted() { return QStringLiteral("删除商品行"); }
inline QString basketCancelled() { return QStringLiteral("取消交易"); }
inline QString saleReturned() { return QStringLiteral("退货"); }
inline QString drawerWithoutSale() { return QStringLiteral("无销售开钱箱"); }
inline QString reprint() { return QStringLiteral("重打小票"); }
inline QString cardOperation() { return QStringLiteral("会员卡操作"); }
inline QString stockCorrection() { return QStringLiteral("库存修正"); }
inline QString maintenance() { return QStringLiteral("数据维护"); }
inline QString parameters() { return QStringLiteral("参数设置"); }
inline QString operators() { return QStringLiteral("操作员设置"); }
inline QString purge() { return QStringLiteral("清除日志"); }

// This computer's name, the till column of every row.
QString tillName();

// One row at the clock's now by the operator on duty (Session). Throws DbError.
void record(const QSqlDatabase& db, const Entry& entry);
// The same by a named operator: a refused login names who tried.
void record(const QSqlDatabase& db, const Entry& entry, const QString& operatorName);

// The cash drawer opened without a sale (a test from the settings): counted in the shift.
void drawerOpened(const QSqlDatabase& db, const QString& why);

// Runs the action's writes and its log row in one transaction: both or neither.
void logged(const QSqlDatabase& db, const Entry& entry, const std::function<void()>& writes);

// Removes the rows written before the day and logs that it did, in one transaction.
// Returns how many went. Throws DbError.
int purgeBefore(const QSqlDatabase& db, const QDate& day);

} // namespace OperationLog
