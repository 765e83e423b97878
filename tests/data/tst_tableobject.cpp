/*
 * Tests the table objects that the data modules hand out, against a database that a fresh TestShop
 * sets up in each test. The tests cover daily receipt numbers drawn from the OBJ_ID sequence rows,
 * defaults and numbers given to appended rows, and the UP_STATE mark set on saving. They also
 * cover tombstone rows written into the matching _DEL table on removal, key-violation codes, and
 * checking typed values against column types. Nested Transaction objects are tested last. Tests
 * that depend on the date fix it through Clock, and cleanup() restores the clock after every test
 * function.
 */
#include "common/Clock.h"
#include "data/BaseInfoDMUnit.h"
#include "data/DbError.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "data/Transaction.h"
#include "data/XTGJDMUnit.h"
#include "goods/ShangPinGLDMUnit.h"
#include "support/TestShop.h"

#include <QtTest>
#include <memory>

// Numbering, change marks and tombstones as every window gets them through the table objects.
class TestTableObject : public QObject
{
    Q_OBJECT

private:
    // Fixes the clock at 10:00 on the given day so that date-based numbering sees only that day.
    static void setDay(int y, int m, int d) { Clock::set(QDateTime(QDate(y, m, d), QTime(10, 0))); }

    // Reads the stored next number straight from OBJ_ID, bypassing Sequences, so a test sees
    // exactly how many numbers were consumed.
    static int nextId(int classId)
    {
        return Sql::scalar("SELECT NEXT_OBJ_ID FROM OBJ_ID WHERE CLASS_ID = ?", {classId}).toInt();
    }

    // Runs the action and returns the code of the DbError it throws, or 0 when it completes; other
    // exception types pass through.
    static int keyViolationCode(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const DbError& e) {
            return e.code();
        }
        return 0;
    }

private Q_SLOTS:
    // QtTest calls cleanup after each test function, so a day set by one test never carries into
    // the next.
    void cleanup() { Clock::reset(); }

    void dailyReceiptNumbersRestartOnANewDay()
    {
        TestShop shop;
        setDay(2009, 7, 14);
        // The number is the prefix, then the date without zero padding, then a counter that starts
        // at 1 on a new day.
        QCOMPARE(Sequences::takeDaily(Sequences::Receipts, "S").toString(), QString("S2009-7-14-1"));

        setDay(2009, 7, 15);
        QStringList numbers;
        for (int i = 0; i < 3; ++i)
            numbers << Sequences::takeDaily(Sequences::Receipts, "S").toString();
        QCOMPARE(numbers, QStringList({"S2009-7-15-1", "S2009-7-15-2", "S2009-7-15-3"}));
        // After 1, 2 and 3 are taken on the new day, the stored next number is 4.
        QCOMPARE(nextId(Sequences::Receipts), 4);
        // The day of the last take is kept unpadded in ID_CHANGE_FLAG, beside the counter.
        QCOMPARE(Sql::scalar("SELECT ID_CHANGE_FLAG FROM OBJ_ID WHERE CLASS_ID = 9").toString(), QString("2009-7-15"));

        // A clock set back to an earlier day also restarts the count.
        setDay(2009, 7, 1);
        // Any change of day restarts the counter, not only a later one.
        QCOMPARE(Sequences::takeDaily(Sequences::Receipts, "S").toString(), QString("S2009-7-1-1"));
    }

    void firstDailyNumberContinuesFromTheStoredCount()
    {
        TestShop shop;
        // The stored count is set to 7 before the first number of the day is taken.
        Sql::exec("UPDATE OBJ_ID SET NEXT_OBJ_ID = 7 WHERE CLASS_ID = 8");
        setDay(2009, 7, 15);
        // Numbering starts from the stored 7 rather than 1 and leaves 8. The prefix is joined
        // directly, so "H-" yields "H-2009…" while "S" yields "S2009…".
        QCOMPARE(Sequences::takeDaily(Sequences::Slips, "H-").toString(), QString("H-2009-7-15-7"));
        QCOMPARE(nextId(Sequences::Slips), 8);
    }

    void abandonedRowStillUsesUpItsNumber()
    {
        TestShop shop;
        TShangPinGLDM goods;
        goods.TB_SPFL()->select();
        // Appending takes number 1 from the category sequence and fills in the default name.
        const int row = goods.TB_SPFL()->append();
        QCOMPARE(goods.TB_SPFL()->value(row, "BH").toInt(), 1);
        QCOMPARE(goods.TB_SPFL()->value(row, "LM").toString(), QString("未命名"));
        // Cancel drops the unsaved row without writing it, but number 1 is not given back, so the
        // next number stays 2.
        goods.TB_SPFL()->cancel(row);
        QCOMPARE(goods.TB_SPFL()->rowCount(), 0);
        QCOMPARE(shop.count("SPFL_TAB"), 0);
        QCOMPARE(nextId(Sequences::Categories), 2);
    }

    void missingSequenceRowGivesNoNumberAndChangesNothing()
    {
        TestShop shop;
        // Removes two sequence rows so that neither the appended row nor takeDaily finds its
        // counter.
        Sql::exec("DELETE FROM OBJ_ID WHERE CLASS_ID IN (3, 9)");
        TBaseInfoDM base;
        const int row = base.TB_SB()->append();
        QVERIFY(base.TB_SB()->value(row, "BH").isNull());
        QVERIFY(Sequences::takeDaily(Sequences::Receipts, "S").isNull());
        // OBJ_ID still holds 10 rows, so neither call put a sequence row back.
        QCOMPARE(shop.count("OBJ_ID"), 10);
    }

    void newGoodsGetTheirDefaultsAndThisShopsBranch()
    {
        TestShop shop;
        // Every shop-name row gets branch 3, which new goods must copy into QYBH.
        Sql::exec("UPDATE DNSZ_TAB SET QYBH = 3");
        TShangPinGLDM goods;
        TableObject* sp = goods.TB_SP_INFO();
        const int row = sp->append();
        QVERIFY(sp->setValue(row, "BH", "A-1"));
        sp->post(row);
        QSqlQuery q =
            Sql::exec("SELECT MC, KC, LSJ, BJSL, JHJ, CXZK, HYZK, SFCX, SFJF, SFDZ, SFPD, QYBH, UP_STATE, TXM "
                      "FROM SP_INFO WHERE BH = 'A-1'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("未命名"));
        // KC, LSJ, BJSL and JHJ default to 0.
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(q.value(c).toDouble(), 0.0);
        QCOMPARE(q.value(5).toDouble(), 100.0);
        QCOMPARE(q.value(6).toDouble(), 100.0);
        // Only the total of the three flags is checked, so any split that adds up to 3, such as
        // each being 1, passes.
        QCOMPARE(q.value(7).toInt() + q.value(8).toInt() + q.value(9).toInt(), 3);
        QCOMPARE(q.value(10).toInt(), 0);
        QCOMPARE(q.value(11).toInt(), 3);
        // A newly saved row is marked 待更新, pending upload.
        QCOMPARE(q.value(12).toString(), QString("待更新"));
        // An empty string rather than null is expected here.
        QCOMPARE(q.value(13).toString(), QString("")); // not null: replication needs a value
    }

    void savingMarksPendingEvenAnUnchangedUploadedRow()
    {
        TestShop shop;
        Sql::exec("INSERT INTO DW_TAB (BH, MC, UP_STATE) VALUES (5, '件', '已更新')");
        TBaseInfoDM base;
        base.TB_DW()->select();
        QCOMPARE(base.TB_DW()->rowCount(), 1);
        // Posting a row with no edits still turns 已更新 back into 待更新.
        base.TB_DW()->post(0);
        QCOMPARE(Sql::scalar("SELECT UP_STATE FROM DW_TAB WHERE BH = 5").toString(), QString("待更新"));

        Sql::exec("UPDATE DW_TAB SET UP_STATE = '已更新'");
        base.TB_DW()->select();
        QVERIFY(base.TB_DW()->setValue(0, "MC", "条"));
        base.TB_DW()->post(0);
        // Concatenating the name and the mark checks the edit and the pending mark in one value.
        QCOMPARE(Sql::scalar("SELECT MC || UP_STATE FROM DW_TAB WHERE BH = 5").toString(), QString("条待更新"));
    }

    void savingARowDeletedMeanwhileFailsAndKeepsTheEdits()
    {
        TestShop shop;
        Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (5, '件')");
        TBaseInfoDM base;
        base.TB_DW()->select();
        // The row is gone from the table while the object still holds it.
        Sql::exec("DELETE FROM DW_TAB"); // another statement removes it behind the table object
        QVERIFY(base.TB_DW()->setValue(0, "MC", "条"));
        // The update finds no row and throws; post does not fall back to inserting.
        QVERIFY_THROWS_EXCEPTION(DbError, base.TB_DW()->post(0));
        // The row stays modified and keeps the typed value, so the user can retry or cancel.
        QVERIFY(base.TB_DW()->isModified(0));
        QCOMPARE(base.TB_DW()->value(0, "MC").toString(), QString("条"));
        QCOMPARE(shop.count("DW_TAB"), 0);
    }

    void deletingWritesTheRowsOwnKeysIntoItsTombstone()
    {
        TestShop shop;
        // Two goods rows share number G1 in branches 0 and 4, and the filter selects the branch 4
        // row.
        Sql::exec("INSERT INTO SP_INFO (BH, MC, QYBH) VALUES ('G1', 'x', 0), ('G1', 'y', 4)");
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, QYBH) VALUES ('G1', 2, 4)");
        Sql::exec("INSERT INTO SERVER_INFO (BH, HOST, IP) VALUES (1, 'hq', '127.0.0.1')");
        TShangPinGLDM goods;
        goods.TB_SP_INFO()->setFilter("BH = ? AND QYBH = ?", {"G1", 4});
        goods.TB_SP_INFO()->select();
        QCOMPARE(goods.TB_SP_INFO()->rowCount(), 1);
        goods.TB_SP_INFO()->remove(0);
        // The tombstone gets the removed row's branch and number.
        QCOMPARE(shop.count("SP_INFO_DEL", "QYBH = 4 AND BH = 'G1'"), 1);
        // Only the branch 4 row is deleted.
        QCOMPARE(shop.count("SP_INFO", "BH = 'G1'"), 1); // this shop's own row stays

        goods.TB_XHKCMX()->select();
        goods.TB_XHKCMX()->remove(0);
        QCOMPARE(shop.count("XHKCMX_TAB_DEL", "QYBH = 4 AND XHBH = 2 AND SPBH = 'G1'"), 1);

        TBaseInfoDM base;
        base.TB_SERVER()->select();
        base.TB_SERVER()->remove(0);
        // A table keyed without a branch copies its own columns BH, HOST and IP into its
        // tombstone.
        QCOMPARE(shop.count("SERVER_INFO_DEL", "BH = 1 AND HOST = 'hq' AND IP = '127.0.0.1'"), 1);
    }

    void failingTombstoneStopsTheDelete()
    {
        TestShop shop;
        Sql::exec("INSERT INTO GYS_TAB (BH, MC) VALUES (1, 'a')");
        // Without its tombstone table, removing a supplier fails.
        Sql::exec("DROP TABLE GYS_TAB_DEL");
        TBaseInfoDM base;
        base.TB_GYS()->select();
        QVERIFY_THROWS_EXCEPTION(DbError, base.TB_GYS()->remove(0));
        // The failed remove leaves the row both in the table and in the object.
        QCOMPARE(shop.count("GYS_TAB"), 1);
        QCOMPARE(base.TB_GYS()->rowCount(), 1);
    }

    void duplicateOrEmptyKeysGiveTheKeyViolationCode()
    {
        TestShop shop;
        TShangPinGLDM goods;
        TableObject* sp = goods.TB_SP_INFO();
        int row = sp->append();
        sp->setValue(row, "BH", "1001");
        sp->post(row);

        row = sp->append();
        sp->setValue(row, "BH", "1001");
        // A second 1001 in the same branch fails with KeyViolation and is not saved.
        QCOMPARE(keyViolationCode([&] { sp->post(row); }), DbError::KeyViolation);
        QVERIFY(sp->isNew(row)); // the pending row keeps what was typed
        QCOMPARE(sp->value(row, "BH").toString(), QString("1001"));
        // An empty number is refused like a duplicate.
        sp->setValue(row, "BH", "");
        QCOMPARE(keyViolationCode([&] { sp->post(row); }), DbError::KeyViolation);
        sp->cancel(row);
        row = sp->append();
        // A fresh row whose number was never set is refused too.
        QCOMPARE(keyViolationCode([&] { sp->post(row); }), DbError::KeyViolation); // no number at all
        sp->cancel(row);
        QCOMPARE(shop.count("SP_INFO"), 1);

        // The same goods number in another branch is another goods.
        Sql::exec("INSERT INTO SP_INFO (BH, QYBH) VALUES ('1001', 2)");

        Sql::exec("INSERT INTO HY_INFO (KH) VALUES ('8001')");
        QCOMPARE(keyViolationCode([] { Sql::exec("INSERT INTO HY_INFO (KH) VALUES ('8001')"); }),
                 DbError::KeyViolation);
        // Member card numbers must be unique and non-empty.
        QCOMPARE(keyViolationCode([] { Sql::exec("INSERT INTO HY_INFO (KH) VALUES ('')"); }), DbError::KeyViolation);

        Sql::exec("INSERT INTO RIGHT_TAB_DEL (QYBH, OPXM, R_ID) VALUES (0, 'a', 1)");
        // The tombstone table also rejects a second identical key.
        QCOMPARE(keyViolationCode([] { Sql::exec("INSERT INTO RIGHT_TAB_DEL (QYBH, OPXM, R_ID) VALUES (0, 'a', 1)"); }),
                 DbError::KeyViolation);
    }

    void singleQuotesRoundTrip()
    {
        TestShop shop;
        TBaseInfoDM base;
        // The text mixes quotes with SQL text; saving it, filtering by a bound value and writing
        // its tombstone must all keep it as plain data.
        const QString name = "O'Neil's \"best\" 店'); DROP TABLE GYS_TAB; --";
        int row = base.TB_GYS()->append();
        base.TB_GYS()->setValue(row, "MC", name);
        base.TB_GYS()->post(row);
        base.TB_GYS()->setFilter("MC = ?", {name});
        base.TB_GYS()->select();
        QCOMPARE(base.TB_GYS()->rowCount(), 1);
        QCOMPARE(base.TB_GYS()->value(0, "MC").toString(), name);
        base.TB_GYS()->remove(0);
        QCOMPARE(shop.count("GYS_TAB_DEL"), 1);
    }

    void valuesAreCheckedAgainstTheColumnType_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("stored");
        // Each row gives the column, the input, whether setValue accepts it, and the stored value,
        // where a null variant means empty.
        QTest::newRow("number text") << "LSJ" << QVariant("12.5") << true << QVariant(12.5);
        QTest::newRow("number with blanks") << "LSJ" << QVariant(" 3 ") << true << QVariant(3.0);
        QTest::newRow("not a number") << "LSJ" << QVariant("12,5元") << false << QVariant();
        QTest::newRow("nan") << "LSJ" << QVariant("nan") << false << QVariant();
        QTest::newRow("infinite") << "LSJ" << QVariant("-inf") << false << QVariant();
        // Empty text in a number column is stored as null.
        QTest::newRow("empty number is null") << "KC" << QVariant("") << true << QVariant();
        QTest::newRow("integer") << "LBBH" << QVariant("7") << true << QVariant(qlonglong(7));
        QTest::newRow("fraction is no integer") << "LBBH" << QVariant("7.5") << false << QVariant();
        // Boolean columns store 1 or 0, and 否 becomes 0.
        QTest::newRow("boolean yes") << "SFCX" << QVariant(true) << true << QVariant(1);
        QTest::newRow("boolean 否") << "SFCX" << QVariant("否") << true << QVariant(0);
    }

    void valuesAreCheckedAgainstTheColumnType()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, input);
        QFETCH(bool, accepted);
        QFETCH(QVariant, stored);
        TestShop shop;
        TShangPinGLDM goods;
        const int row = goods.TB_SP_INFO()->append();
        // The value before the call is kept so that a refused value can be shown to change
        // nothing.
        const QVariant before = goods.TB_SP_INFO()->value(row, column);
        QCOMPARE(goods.TB_SP_INFO()->setValue(row, column, input), accepted);
        const QVariant after = goods.TB_SP_INFO()->value(row, column);
        if (accepted) {
            QCOMPARE(after.isNull(), stored.isNull());
            if (!stored.isNull())
                QCOMPARE(after.toDouble(), stored.toDouble());
        } else {
            QCOMPARE(after, before);
        }
    }

    void datesAreStoredAsIsoText()
    {
        TestShop shop;
        TBaseInfoDM base;
        const int row = base.TB_STAFF()->append();
        QVERIFY(base.TB_STAFF()->setValue(row, "SR", "2009-7-5"));
        // 2009-7-5 is stored padded as 2009-07-05.
        QCOMPARE(base.TB_STAFF()->value(row, "SR").toString(), QString("2009-07-05"));
        // Through the model's data(), the date shows unpadded again.
        QCOMPARE(base.TB_STAFF()->data(base.TB_STAFF()->index(row, base.TB_STAFF()->fieldIndex("SR"))).toString(),
                 QString("2009-7-5"));
        // Month 13 is refused.
        QVERIFY(!base.TB_STAFF()->setValue(row, "SR", "2009-13-45"));
    }

    void postAllIsOneTransaction()
    {
        TestShop shop;
        TShangPinGLDM goods;
        TableObject* sp = goods.TB_SP_INFO();
        const int a = sp->append();
        sp->setValue(a, "BH", "X1");
        const int b = sp->append();
        sp->setValue(b, "BH", "X1"); // clashes with the first
        // The clash fails the whole batch: no row is saved.
        QCOMPARE(keyViolationCode([&] { sp->postAll(); }), DbError::KeyViolation);
        QCOMPARE(shop.count("SP_INFO"), 0);
        // The first row stays pending even though it was valid on its own.
        QVERIFY(sp->isNew(a) && sp->isNew(b)); // both still pending, the first one too
        sp->setValue(b, "BH", "X2");
        // Once the clash is fixed, both rows are saved and nothing stays pending.
        sp->postAll();
        QCOMPARE(shop.count("SP_INFO"), 2);
        QVERIFY(!sp->hasPendingChanges());
    }

    void transactionsEndInsideOut()
    {
        TestShop shop;
        auto insert = [](int bh) { Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (?, 'x')", {bh}); };

        // An inner transaction still open when its outer one commits: its work is not
        // committed along, and nothing of the outer one either.
        auto outer = std::make_unique<Transaction>();
        insert(1);
        auto inner = std::make_unique<Transaction>();
        insert(2);
        // The outer commit fails because the inner transaction is still open, which rolls back
        // both rows 1 and 2.
        QVERIFY_THROWS_EXCEPTION(DbError, outer->commit());
        outer.reset();
        // The inner one ended with the outer rollback: it cannot commit, nor roll back a
        // newer transaction that took its place.
        Transaction next;
        insert(3);
        {
            Transaction nested;
            insert(4);
            // The stale inner handle cannot commit, nor can it affect the nested transaction that
            // now stands in its place.
            QVERIFY_THROWS_EXCEPTION(DbError, inner->commit());
            inner.reset();
            nested.commit();
        }
        next.commit();
        // Only rows 3 and 4 from the newer transactions survive.
        QCOMPARE(Sql::scalar("SELECT group_concat(BH) FROM DW_TAB").toString(), QString("3,4"));

        // An inner transaction left uncommitted rolls back alone; the outer one commits.
        {
            Transaction tx;
            insert(5);
            {
                Transaction abandoned;
                // This scope ends without a commit, so only row 6 is rolled back and row 5 commits
                // with tx.
                insert(6);
            }
            tx.commit();
        }
        // An exception between begin and commit leaves nothing behind.
        try {
            Transaction tx;
            insert(7);
            // The failing statement throws DbError, and tx is destroyed while unwinding, which
            // rolls back row 7.
            Sql::exec("INSERT INTO NO_SUCH_TABLE VALUES (1)");
        } catch (const DbError&) {
        }
        QCOMPARE(Sql::scalar("SELECT group_concat(BH) FROM DW_TAB").toString(), QString("3,4,5"));
    }

    void operatorsAreTombstonedWithTheirBranch()
    {
        TestShop shop;
        TXTGJDM tools;
        tools.TB_OP()->setFilter("XM = ?", {QString("系统管理员")});
        tools.TB_OP()->select();
        tools.TB_OP()->remove(0);
        // An operator's tombstone carries branch 0 with the operator's name.
        QCOMPARE(shop.count("OP_TAB_DEL", "QYBH = 0 AND XM = ?", {QString("系统管理员")}), 1);
    }
};

// Runs the tests under a core application without opening a GUI.
QTEST_GUILESS_MAIN(TestTableObject)
#include "tst_tableobject.moc"
