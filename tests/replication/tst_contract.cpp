/*
 * Checks the replication table contract. The declare helper turns short spec strings into
 * SyncTable lists. PassOrder::sorted must return them in the order each data row expects, or throw
 * std::logic_error when no order is possible. A fresh TestShop's database is then checked against
 * SyncTables::declared(): a tombstone table exists exactly where one is declared, with matching
 * columns and types.
 */
#include "data/SchemaDef.h"
#include "replication/PassOrder.h"
#include "replication/SyncTables.h"
#include "support/TestShop.h"

#include <QSqlRecord>
#include <QtTest>
#include <stdexcept>

namespace {

// "name" is a shared table, "name*" a branch table; "child<parent+other" refers to others.
QList<SyncTable> declare(const QStringList& specs)
{
    QList<SyncTable> tables;
    // The spec is taken by value so it can be cut in place; the references are removed before the
    // star is looked for, because in "C*<B" the star comes before "<".
    for (QString spec : specs) {
        SyncTable t;
        // For "C*<B", refs is 3, so after becomes ["B"] and spec becomes "C*"; the chop below then
        // leaves name "C" of kind Branch.
        const int refs = static_cast<int>(spec.indexOf(QLatin1Char('<')));
        if (refs >= 0) {
            t.after = spec.mid(refs + 1).split(QLatin1Char('+'));
            spec.truncate(refs);
        }
        if (spec.endsWith(QLatin1Char('*'))) {
            t.kind = SyncTable::Kind::Branch;
            spec.chop(1);
        }
        t.name = spec;
        tables << t;
    }
    return tables;
}

QStringList namesOf(const QList<SyncTable>& tables)
{
    QStringList names;
    for (const SyncTable& t : tables)
        names << t.name;
    return names;
}

} // namespace

class TstContract : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passOrder_data()
    {
        QTest::addColumn<QStringList>("declared");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("as declared") << QStringList{"A", "B<A", "C*<B"} << QStringList{"A", "B", "C"};
        // B waits for A, which is declared last, so C comes out first, then A, then B; apart from
        // that wait, declaration order is kept.
        QTest::newRow("referred table first") << QStringList{"B<A", "C", "A"} << QStringList{"C", "A", "B"};
        QTest::newRow("chain declared backwards")
            << QStringList{"L3*<L2", "L2*<L1", "L1*", "S"} << QStringList{"S", "L1", "L2", "L3"};
        // Shared tables A and B come ahead of the branch tables X and Y, even though X is declared
        // first.
        QTest::newRow("shared before branch") << QStringList{"X*", "A", "Y*<A", "B"} << QStringList{"A", "B", "X", "Y"};
        QTest::newRow("two references") << QStringList{"C<A+B", "B", "A"} << QStringList{"B", "A", "C"};
    }
    void passOrder()
    {
        QFETCH(QStringList, declared);
        QFETCH(QStringList, order);
        QCOMPARE(namesOf(PassOrder::sorted(declare(declared))), order);
    }

    void impossibleOrderIsRefused_data()
    {
        QTest::addColumn<QStringList>("declared");
        QTest::newRow("unknown table") << QStringList{"A", "B<Z"};
        QTest::newRow("declared twice") << QStringList{"A", "B", "A"};
        QTest::newRow("shared refers to branch") << QStringList{"A<X", "X*"};
        // D is free, but A, B and C wait on each other in a ring, so the whole declaration is
        // refused.
        QTest::newRow("circle") << QStringList{"A<C", "B<A", "C<B", "D"};
        QTest::newRow("refers to itself") << QStringList{"X*<X"};
    }
    void impossibleOrderIsRefused()
    {
        QFETCH(QStringList, declared);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, PassOrder::sorted(declare(declared)));
    }

    // The shop's database, as a new shop creates it: a replicated table has a tombstone table
    // exactly when its declaration keeps one, holding the declared columns typed as in the
    // table; a table whose deletions travel keeps its keys there.
    void tombstoneTablesFollowTheDeclarations()
    {
        TestShop shop;
        const QStringList existing = shop.db().tables();
        for (const SyncTable& t : SyncTables::declared()) {
            // A declaration keeps a tombstone table exactly when it lists tombstone columns.
            const bool keeps = !t.tombstoneColumns.isEmpty();
            QCOMPARE(existing.contains(t.tombstoneTable(), Qt::CaseInsensitive), keeps);
            QCOMPARE(Schema::tombstoneOf(t.name) != nullptr, keeps);
            // A non-empty tombstone name means deletions travel: it needs stored columns, must
            // name the same table as tombstoneTable(), and every key must be one of those columns.
            if (!t.tombstone.isEmpty()) {
                QVERIFY2(keeps, qPrintable(t.name));
                QCOMPARE(t.tombstone, t.tombstoneTable());
                for (const QString& key : t.tombstoneKeys)
                    QVERIFY2(t.tombstoneColumns.contains(key), qPrintable(t.name + QLatin1Char('.') + key));
            }
            if (!keeps)
                continue;
            const QSqlRecord stored = shop.db().record(t.tombstoneTable());
            // Equal counts together with the contains checks below mean the stored table has no
            // columns beyond the declared ones.
            QCOMPARE(stored.count(), t.tombstoneColumns.size());
            const TableDef& table = Schema::shopTable(t);
            const TableDef* tombstone = Schema::tombstoneOf(t.name);
            for (const QString& column : t.tombstoneColumns) {
                QVERIFY2(stored.contains(column), qPrintable(t.tombstoneTable() + QLatin1Char('.') + column));
                // Each tombstone column must have the same type as the same column in the shop
                // table.
                QCOMPARE(tombstone->column(column)->type, table.column(column)->type);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstContract)
#include "tst_contract.moc"
