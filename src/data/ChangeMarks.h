#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// The replication rules of hand-written statements, in one place: a row written here is
// marked "待更新", a new row of a branch table takes this shop's branch, and a row deleted
// here leaves its keys in the table's tombstone table so that the deletion travels.
// Table objects follow the same rules through their TableSpec.
namespace ChangeMarks {

// This shop's own branch number, the single row of DNSZ_TAB (0 when it is missing).
int ownBranch(const QSqlDatabase& db);

// UPDATE <table> SET <assignments>, UP_STATE = '待更新' WHERE <where>, with binds for the
// assignments and the condition in that order; returns the number of rows changed.
// Statements are prepared once per connection. Throws DbError.
int update(const QSqlDatabase& db, const QString& table, const QString& assignments, const QString& where,
           const QVariantList& binds);

// INSERT of one row marked "待更新"; QYBH is set to this shop's branch when the table has
// that column and the caller left it out. Returns the new row's insertion-order key.
// Throws DbError.
qint64 insert(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values);

// Deletes the rows matching where, each leaving its keys (as stored) in <table>_DEL when
// the table has a tombstone, in one transaction. Returns the number of rows deleted.
int remove(const QSqlDatabase& db, const QString& table, const QString& where, const QVariantList& binds);

// Marks the rows matching where "待更新" without changing anything else.
int markPending(const QSqlDatabase& db, const QString& table, const QString& where, const QVariantList& binds);

} // namespace ChangeMarks
