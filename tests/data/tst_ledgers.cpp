/*
 * Exercises the shared writers on a fresh TestShop in each test: a test seeds rows through small
 * helpers or raw SQL, calls one writer such as ChangeMarks, StockLedger, CardLedger, a TableObject
 * or a schema change, and reads the stored columns back. The helpers and the writers use the
 * default Sql connection that TestShop opens, so value() sees what a writer wrote. Seeded rows
 * carry '已更新', so a later count of '待更新' shows just the rows a writer touched.
 */
#include "common/Clock.h"
#include "data/ChangeMarks.h"
#include "data/Migrations.h"
#include "data/SchemaChange.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"
#include "data/TableObject.h"
#include "data/Transaction.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/StockLedger.h"
#include "members/CardLedger.h"
#include "support/TestShop.h"

#include <QtTest>

// The shared rules every subsystem writes through: change marks and tombstones, stock and card
// ledgers, a table object's save inside a caller's transaction, and schema changes.
class TestLedgers : public QObject
{
    Q_OBJECT

private:
    // Sets the branch on every DNSZ_TAB row; the insert test expects ChangeMarks::insert to fill
    // QYBH from it when the caller gives none.
    static void setBranch(int branch) { Sql::exec("UPDATE DNSZ_TAB SET QYBH = ?", {branch}); }

    // Goods rows belong to branch 4 and start with YSC 0 and the synced mark, so later counts only
    // see ledger changes.
    static void addGoods(const QString& no, double stock)
    {
        Sql::exec("INSERT INTO SP_INFO (BH, MC, KC, YSC, QYBH, UP_STATE) VALUES (?, 'g', ?, 0, 4, '已更新')",
                  {no, stock});
    }
    static void addModel(const QString& goods, int model, double stock)
    {
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, KC, YMC, QYBH, UP_STATE) "
                  "VALUES (?, ?, 'M', ?, 0, 4, '已更新')",
                  {goods, model, stock});
    }
    static QVariant value(const QString& sql, const QVariantList& binds = {}) { return Sql::scalar(sql, binds); }

private Q_SLOTS:
    void cleanup() { Clock::reset(); }

    void insertTakesTheMarkAndThisShopsBranch()
    {
        TestShop shop;
        setBranch(7);
        // DW_TAB gets the pending mark even though the caller listed only BH and MC.
        ChangeMarks::insert(shop.db(), "DW_TAB", {"BH", "MC"}, {9, "箱"});
        QCOMPARE(shop.count("DW_TAB", "BH = 9 AND UP_STATE = '待更新'"), 1);
        ChangeMarks::insert(shop.db(), "STAFF_TAB", {"GH", "XM"}, {"01", "张"});
        QCOMPARE(value("SELECT QYBH FROM STAFF_TAB WHERE GH = '01'").toInt(), 7);
        // A branch given by the caller stays.
        ChangeMarks::insert(shop.db(), "STAFF_TAB", {"GH", "XM", "QYBH"}, {"02", "李", 3});
        QCOMPARE(value("SELECT QYBH FROM STAFF_TAB WHERE GH = '02'").toInt(), 3);
    }

    void removeLeavesStoredKeysOnceAndUpdateMarks()
    {
        TestShop shop;
        setBranch(1);
        // The doubled quote is SQL escaping; the row's branch 5 differs from this shop's 1, so the
        // tombstone check can tell them apart.
        Sql::exec("INSERT INTO STAFF_TAB (GH, XM, QYBH, UP_STATE) VALUES ('07', 'O''Neil', 5, '已更新')");
        // update returns the number of rows changed, here the single row with GH 07.
        QCOMPARE(ChangeMarks::update(shop.db(), "STAFF_TAB", "XM = ?", "GH = ?", {"王", "07"}), 1);
        QCOMPARE(shop.count("STAFF_TAB", "XM = '王' AND UP_STATE = '待更新'"), 1);

        QCOMPARE(ChangeMarks::remove(shop.db(), "STAFF_TAB", "GH = ?", {"07"}), 1);
        // The tombstone carries the row's own branch, not this shop's.
        QCOMPARE(shop.count("STAFF_TAB_DEL", "GH = '07' AND QYBH = 5"), 1);
        QCOMPARE(shop.count("STAFF_TAB"), 0);

        // Rights: deleting the same key again leaves the one tombstone it has.
        Sql::exec("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH, UP_STATE) VALUES ('a', 3, 's', 1, '已更新')");
        // Removing, reinserting and removing the same key again must not leave a second
        // RIGHT_TAB_DEL row.
        ChangeMarks::remove(shop.db(), "RIGHT_TAB", "OPXM = ?", {"a"});
        Sql::exec("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH, UP_STATE) VALUES ('a', 3, 's', 1, '已更新')");
        ChangeMarks::remove(shop.db(), "RIGHT_TAB", "OPXM = ?", {"a"});
        QCOMPARE(shop.count("RIGHT_TAB_DEL", "OPXM = 'a' AND R_ID = 3"), 1);
    }

    void stockLedgerMovesGoodsAndModelTogether()
    {
        TestShop shop;
        setBranch(4);
        addGoods("A1", 10);
        addModel("A1", 1, 6);
        addModel("A1", 2, 4);
        // From goods 10 and models 6 and 4, selling 2 of model 1 takes goods KC to 8 and YSC to 2,
        // and model 1 to KC 4 and YMC 2, leaving model 2 at 4.
        const StockLedger stock(shop.db());
        stock.sell("A1", 1, 2);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = 'A1'").toDouble(), 8.0);
        QCOMPARE(value("SELECT YSC FROM SP_INFO WHERE BH = 'A1'").toDouble(), 2.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE XHBH = 1").toDouble(), 4.0);
        QCOMPARE(value("SELECT YMC FROM XHKCMX_TAB WHERE XHBH = 1").toDouble(), 2.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE XHBH = 2").toDouble(), 4.0);
        // Only the two rows touched carry the pending mark; model 2 stays synced.
        QCOMPARE(shop.count("XHKCMX_TAB", "UP_STATE = '待更新'"), 1);
        QCOMPARE(shop.count("SP_INFO", "UP_STATE = '待更新'"), 1);

        // A null model moves goods stock only: 8 - 3 = 5, with YSC unchanged.
        stock.receive("A1", QVariant(), -3); // sent back, goods only
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = 'A1'").toDouble(), 5.0);
        QCOMPARE(value("SELECT YSC FROM SP_INFO WHERE BH = 'A1'").toDouble(), 2.0);

        // Settling sets goods KC to the sum of its models, 4 + 4 = 8; the test expects 1 for the
        // one goods row that differed and 0 once they agree.
        QCOMPARE(stock.settleToModels(), 1); // 4 + 4
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = 'A1'").toDouble(), 8.0);
        QCOMPARE(stock.settleToModels(), 0);

        stock.setCounted("A1", 2, 1);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE XHBH = 2").toDouble(), 1.0);
        // After zeroAll no model row keeps a nonzero KC; the test expects the call to return 1.
        QCOMPARE(stock.zeroAll(), 1);
        QCOMPARE(shop.count("XHKCMX_TAB", "KC <> 0"), 0);
    }

    void cardLedgerChangesRelativeToStoredAndRefusesOverdraft()
    {
        TestShop shop;
        Sql::exec("INSERT INTO HY_INFO (KH, KNJE, JF, LJXF, UP_STATE) VALUES ('800001', 50, 10, 0, '已更新')");
        // changeBalance works from the stored value: 50 raised to 70 elsewhere, then -30, gives
        // 40.
        const CardLedger cards(shop.db());
        // Someone else raised the balance meanwhile: both changes count.
        Sql::exec("UPDATE HY_INFO SET KNJE = KNJE + 20 WHERE KH = '800001'");
        QCOMPARE(cards.changeBalance("800001", -30), 40.0);
        // 40 - 40.01 would go below zero, so it throws and the balance stays 40; an unknown card
        // throws too.
        QVERIFY_THROWS_EXCEPTION(CardError, cards.changeBalance("800001", -40.01));
        QCOMPARE(value("SELECT KNJE FROM HY_INFO").toDouble(), 40.0);
        QVERIFY_THROWS_EXCEPTION(CardError, cards.changeBalance("nope", 10));
        // Points have no such floor: 10 - 25 returns -15.
        QCOMPARE(cards.changePoints("800001", -25), -15.0);

        // creditSpending adds 99.5 to LJXF and marks the card row pending.
        cards.creditSpending("800001", 99.5, 9.95);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO").toDouble(), 99.5);
        QCOMPARE(shop.count("HY_INFO", "UP_STATE = '待更新'"), 1);

        CardHistoryRow row;
        row.cardNo = "800001";
        row.kind = CardHistoryKind::deposit();
        row.deposit = 20;
        row.balance = 40;
        row.operatorName = "系统管理员";
        cards.writeHistory(row);
        QCOMPARE(shop.count("HYXFJL_TAB", "KH = '800001' AND XFLX = '存款记录' AND CKJE = 20 AND JCJE = 40"), 1);
    }

    void pointsRule_data()
    {
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("points");
        QTest::addColumn<double>("expected");
        // Points scale with the amount: 250 at 10 points per 100 gives 250 / 100 * 10 = 25, not
        // whole steps only.
        QTest::newRow("100 yuan earn 10") << "是"
                                          << "100"
                                          << "10" << 25.0;
        QTest::newRow("switched off") << "否"
                                      << "100"
                                      << "10" << 0.0;
        QTest::newRow("not a number") << "是"
                                      << "abc"
                                      << "10" << 0.0;
        QTest::newRow("step 0") << "是"
                                << "0"
                                << "10" << 0.0;
        // 250 / 1e-320 overflows double range; the rule must return 0 then.
        QTest::newRow("tiny step gives no infinity") << "是"
                                                     << "1e-320"
                                                     << "10" << 0.0;
    }

    void pointsRule()
    {
        QFETCH(QString, on);
        QFETCH(QString, step);
        QFETCH(QString, points);
        QFETCH(double, expected);
        TestShop shop;
        Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = ?, VALUE2 = ?, VALUE3 = ? WHERE P_ID = 13", {on, step, points});
        // P_ID 13 holds the switch, step and points in VALUE1 to VALUE3.
        QCOMPARE(pointsForAmount(250, shop.db()), expected);
    }

    void tableObjectSaveUndoneWithTheCallersTransaction()
    {
        TestShop shop;
        TShangPinGLDM module;
        TableObject* goods = module.TB_SP_INFO();
        goods->select();
        const int row = goods->append();
        goods->setValue(row, "BH", "N1");
        {
            // post inside an uncommitted Transaction is rolled back when outer leaves scope, and
            // the object must return the row to new with its edited value kept, so a later post
            // inserts it again.
            Transaction outer(shop.db());
            goods->post(row);
            QVERIFY(!goods->isNew(row));
        } // rolled back
        QCOMPARE(shop.count("SP_INFO", "BH = 'N1'"), 0);
        QVERIFY(goods->isNew(row));
        QCOMPARE(goods->value(row, "BH").toString(), QString("N1"));
        goods->post(row); // saved for real now
        QCOMPARE(shop.count("SP_INFO", "BH = 'N1'"), 1);

        {
            // With commit, the post stands and the row's modified flag clears.
            Transaction outer(shop.db());
            goods->setValue(row, "MC", "改");
            goods->post(row);
            outer.commit();
        }
        QVERIFY(!goods->isModified(row));
        QCOMPARE(shop.count("SP_INFO", "MC = '改'"), 1);
    }

    void retypingANumberColumnKeepsRowsAndWrittenDigits()
    {
        TestShop shop;
        Sql::exec("INSERT INTO GYS_TAB (BH, MC, LXDH) VALUES (1, 'x', 57186001234)");
        const qint64 rowid = value("SELECT rowid FROM GYS_TAB").toLongLong();
        // Retyping LXDH to text on SQLite yields several statements built against the
        // first-version schema; they must keep each row, its rowid and its digits, now stored as
        // text.
        const SqlDialect dialect(SqlDialect::Engine::SQLite);
        ColumnDef phone{"LXDH", ColumnType::Text, QString(), false};
        for (const QString& statement :
             dialect.apply(SchemaChange::retypeColumn("GYS_TAB", phone), Schema::firstVersionTables()))
            Sql::execRaw(shop.db(), statement);
        Sql::exec("INSERT INTO GYS_TAB (BH, MC, LXDH) VALUES (2, 'y', '0571-86001234')");
        QCOMPARE(value("SELECT LXDH FROM GYS_TAB WHERE BH = 1").toString(), QString("57186001234"));
        QCOMPARE(value("SELECT typeof(LXDH) FROM GYS_TAB WHERE BH = 1").toString(), QString("text"));
        QCOMPARE(value("SELECT LXDH FROM GYS_TAB WHERE BH = 2").toString(), QString("0571-86001234"));
        QCOMPARE(value("SELECT rowid FROM GYS_TAB WHERE BH = 1").toLongLong(), rowid);
        // The index went with the old table and is back.
        QCOMPARE(value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'GYS_TAB'").toInt(), 1);
    }

    void newDatabaseHasTheCurrentSchema()
    {
        TestShop shop;
        QCOMPARE(Migrations::versionOf(shop.db()), Migrations::latest());
        for (const TableDef& table : Schema::shopTables()) {
            QSqlQuery q = Sql::exec(QString("PRAGMA table_info(%1)").arg(table.name));
            QStringList columns;
            while (q.next())
                columns << q.value(1).toString();
            QCOMPARE(columns, table.columnNames());
        }
    }
};

QTEST_GUILESS_MAIN(TestLedgers)
#include "tst_ledgers.moc"
