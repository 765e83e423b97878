#pragma once

#include "data/SchemaDef.h"

#include <QList>
#include <QString>
#include <QStringList>

// The tables that travel between a shop and the chain's server, in the order a pass
// uploads them, with the keys that name a row on both sides.
struct SyncTable
{
    enum class Kind {
        Shared, // both ways: every branch receives what another branch changed
        Branch  // upload only: each row belongs to the branch in its QYBH
    };

    QString name;
    Kind kind = Kind::Shared;
    QStringList keys;           // unique on the server; a row sent again replaces itself
    QString tombstone;          // the shop's tombstone table; empty: deletions do not travel
    QStringList tombstoneKeys;  // the tombstone's columns that name the deleted row
    bool ownBranchOnly = false; // goods: a branch writes and receives its own rows only
    QString uploadWhen;         // SQL condition a pending row must meet to be sent; empty: all
    // Amounts two shops may change between passes (a card's balance, spending and points):
    // they travel as the change since the value this shop last had from the server, which
    // the server adds to its own; the merged value comes back. The shop keeps the values it
    // last had in baseTable().
    QStringList relative;

    QString baseTable() const { return name + QStringLiteral("_BASE"); }

    bool isShared() const { return kind == Kind::Shared; }
    // The shop's table as this build writes it.
    const TableDef& def() const;
    // The columns that travel: every column but the change mark.
    QStringList columns() const;
};

namespace SyncTables {

// Eleven shared tables, then nine branch tables: the order of the pass.
const QList<SyncTable>& all();
const SyncTable* find(const QString& name);

// Branch-table rows that have no key of their own carry this one, filled with a random
// value before their first upload.
inline QString rowKeyColumn()
{
    return QStringLiteral("ROW_KEY");
}

} // namespace SyncTables
