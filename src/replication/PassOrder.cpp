/*
 * Orders the declared replication tables for a pass, after checking the declarations. The check
 * requires unique names, a declared table behind every reference, and no shared table referring to
 * a branch table. Sorting places all shared tables first, then all branch tables. Within each
 * kind, it repeatedly picks the first remaining table whose references are already placed.
 */
#include "replication/PassOrder.h"

#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace {

std::logic_error contractError(const QString& text)
{
    return std::logic_error(("replication contract: " + text).toStdString());
}

void check(const QList<SyncTable>& declared)
{
    QSet<QString> names;
    for (const SyncTable& t : declared) {
        // Duplicates are caught first, because the lookups below find only the first table of a
        // name.
        if (names.contains(t.name))
            throw contractError(t.name + QStringLiteral(" is declared twice"));
        names.insert(t.name);
    }
    for (const SyncTable& t : declared) {
        for (const QString& other : t.after) {
            const auto it =
                std::find_if(declared.begin(), declared.end(), [&](const SyncTable& d) { return d.name == other; });
            if (it == declared.end())
                throw contractError(t.name + QStringLiteral(" refers to undeclared ") + other);
            // A branch table may refer to shared ones, because every shared table is placed before
            // any branch table.
            if (t.isShared() && !it->isShared())
                throw contractError(QStringLiteral("shared ") + t.name + QStringLiteral(" refers to branch table ") +
                                    other);
        }
    }
}

} // namespace

namespace PassOrder {

QList<SyncTable> sorted(const QList<SyncTable>& declared)
{
    check(declared);
    QList<SyncTable> order;
    QSet<QString> placed;
    QList<SyncTable> left = declared;
    for (const SyncTable::Kind kind : {SyncTable::Kind::Shared, SyncTable::Kind::Branch}) {
        for (;;) {
            // The first table as declared whose references are all carried already.
            const auto ready = std::find_if(left.begin(), left.end(), [&](const SyncTable& t) {
                if (t.kind != kind)
                    return false;
                return std::all_of(t.after.begin(), t.after.end(),
                                   [&](const QString& other) { return placed.contains(other); });
            });
            if (ready == left.end())
                break;
            placed.insert(ready->name);
            order << *ready;
            left.erase(ready);
        }
        // After the checks, a table of this kind still left can only be waiting on a circle of
        // references, including a table that refers to itself.
        for (const SyncTable& t : left) {
            if (t.kind == kind)
                throw contractError(t.name + QStringLiteral(" is part of a circle of references"));
        }
    }
    return order;
}

} // namespace PassOrder
