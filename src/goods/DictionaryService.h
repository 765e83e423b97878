#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class TBaseInfoDM;

// The small reads and writes of the dictionary windows that go beyond one table object.
namespace DictionaryService {

// The staff member's commission rows (QR_SKTC): 卡号, 类型, 提成方式, 工号, 存款金额, 提成,
// 提成时间, 收银员, in the order they were written. Throws DbError.
QStringList commissionCaptions();
QVector<QVariantList> commissions(const QSqlDatabase& db, const QString& staffNumber);

// The shop-name window's list: one "number=name" item per branch.
QStringList branchItems(const QSqlDatabase& db);
// This shop's own branch as such an item; empty when DNSZ_TAB has no row.
QString currentBranchItem(const QSqlDatabase& db);

// Makes this copy of the program the branch of the item ("number=name"): DNSZ_TAB gets
// exactly that one row and every parameter row takes the branch number and is marked
// for upload, all in one transaction. False (and nothing written) for an item that is
// not of that form. Throws DbError.
bool applyBranch(TBaseInfoDM* dm, const QString& item);

} // namespace DictionaryService
