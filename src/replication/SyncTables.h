#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One declaration per table that travels between a shop and the chain's server: its keys,
// which way it travels, what becomes of deleted rows, and what its rows refer to. The shop's
// tombstone tables, its table objects' tombstones, the server's tables and the order of a
// replication pass all follow from these.
struct SyncTable
{
    enum class Kind {
        Shared, // both ways: every branch receives what another branch changed
        Branch  // upload only: each row belongs to the branch in its QYBH
    };

    QString name;
    Kind kind = Kind::Shared;
    QStringList keys;          // unique on the server; a row sent again replaces itself
    QString tombstone;         // the shop's tombstone table whose rows travel; empty: deletions do not
    QStringList tombstoneKeys; // the tombstone's columns that name the deleted row on the wire
    // The columns of the shop's tombstone table <name>_DEL, which every deletion here writes;
    // empty: the shop keeps none. They belong to the shop's first schema version: a table
    // that starts keeping tombstones later needs a schema step of its own.
    QStringList tombstoneColumns;
    bool ownBranchOnly = false; // goods: a branch writes and receives its own rows only
    QString uploadWhen;         // SQL condition a pending row must meet to be sent; empty: all
    // Amounts two shops may change between passes (a card's balance, spending and points):
    // they travel as the change since the value this shop last had from the server, which
    // the server adds to its own; the merged value comes back. The shop keeps the values it
    // last had in baseTable().
    QStringList relative;
    // Tables whose rows this table's rows refer to: a pass carries them first.
    QStringList after;

    QString baseTable() const { return name + QStringLiteral("_BASE"); }
    QString tombstoneTable() const { return name + QStringLiteral("_DEL"); }

    bool isShared() const { return kind == Kind::Shared; }
};

namespace SyncTables {

// The declarations, as written.
const QList<SyncTable>& declared();
// The same tables in the order of a pass (shared tables, then branch tables, each after
// what it refers to): the pass uploads them in this order and then downloads the shared ones.
const QList<SyncTable>& all();
const SyncTable* find(const QString& name);

// Branch-table rows that have no key of their own carry this one, filled with a random
// value before their first upload.
inline QString rowKeyColumn()
{
    return QStringLiteral("ROW_KEY");
}

} // namespace SyncTables
