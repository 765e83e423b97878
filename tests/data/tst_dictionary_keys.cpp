#include "data/DbError.h"
#include "data/InitialContent.h"
#include "data/Migrations.h"
#include "data/PhoneRepairStep.h"
#include "data/SchemaDef.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/SqlDialect.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

// A shop database made by the first version of the program, upgraded: telephone numbers
// become text, and the dictionaries' numbers become unique unless duplicates are there.
class TestDictionaryKeys : public QObject
{
    Q_OBJECT

private:
    // A database of the first version at path, with extra rows written by fill.
    static void makeFirstVersion(const QString& path, const std::function<void(const QSqlDatabase&)>& fill)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            const SqlDialect dialect = SqlDialect::forDriver(db.driverName());
            Sql::execRaw(db, QStringLiteral("PRAGMA application_id = %1").arg(ShopDatabase::ApplicationId));
            for (const TableDef& table : Schema::firstVersionTables()) {
                for (const QString& statement : dialect.createTable(table))
                    Sql::execRaw(db, statement);
            }
            InitialContent::write(db);
            dialect.writeVersion(db, 1);
            fill(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v1"));
    }

private Q_SLOTS:
    void cleanup() { ShopDatabase::close(); }

    // The indexes of the shop's tables by name, with their statements.
    static QMap<QString, QString> indexes()
    {
        QMap<QString, QString> found;
        QSqlQuery q = Sql::exec("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
        while (q.next())
            found.insert(q.value(0).toString(), q.value(1).toString());
        return found;
    }

    // A shop upgraded from the first version ends with the indexes of a new shop: those the
    // schema declares, less the receipt-line index on DJH alone, which the covering index
    // starting with DJH replaces.
    void upgradedShopHasTheIndexesOfANewOne()
    {
        QTemporaryDir dir;
        const QString oldPath = dir.filePath(QStringLiteral("old.db"));
        makeFirstVersion(oldPath, [](const QSqlDatabase& db) {
            QVERIFY(Sql::scalar(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'IX_SYSPMX_TAB_DJH'").toInt() ==
                    1);
        });
        ShopDatabase::open(oldPath, ShopDatabase::OpenMode::ExistingOnly);
        const QMap<QString, QString> upgraded = indexes();
        ShopDatabase::close();
        ShopDatabase::open(dir.filePath(QStringLiteral("new.db")), ShopDatabase::OpenMode::CreateIfMissing);
        const QMap<QString, QString> created = indexes();

        QCOMPARE(upgraded, created);
        QVERIFY(!created.contains("IX_SYSPMX_TAB_DJH"));
        QVERIFY(created.contains("IX_SYSPMX_TAB_DJH_QYBH_BH_SL_JE_MC_TXM"));
        QStringList declared;
        for (const TableDef& table : Schema::shopTables()) {
            for (const IndexDef& index : table.indexes)
                declared << SqlDialect::indexName(table.name, index);
        }
        declared << "IX_SP_INFO_ALARM"; // partial, made by its step's work
        declared.sort();
        QCOMPARE(QStringList(created.keys()), declared);
    }

    void supplierTelephonesBecomeTextAsTyped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sydb.db"));
        makeFirstVersion(path, [](const QSqlDatabase& db) {
            Sql::exec(db, "INSERT INTO GYS_TAB (BH, MC, LXDH, SJ, CZ) VALUES (1, '布行', 57186001234, 13800001111, 0)");
        });
        ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly);
        QCOMPARE(Migrations::versionOf(Sql::db()), Migrations::latest());
        QSqlQuery q = Sql::exec("SELECT LXDH, SJ, CZ, typeof(LXDH) FROM GYS_TAB WHERE BH = 1");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("57186001234"));
        QCOMPARE(q.value(1).toString(), QString("13800001111"));
        QCOMPARE(q.value(2).toString(), QString()); // an empty fax no longer reads 0
        QCOMPARE(q.value(3).toString(), QString("text"));

        // Written as typed, leading zero and dash included.
        Sql::exec("INSERT INTO GYS_TAB (BH, MC, LXDH) VALUES (2, '纽扣厂', ?)", {QString("0571-86001234")});
        QCOMPARE(Sql::scalar("SELECT LXDH FROM GYS_TAB WHERE BH = 2").toString(), QString("0571-86001234"));
        QCOMPARE(Sql::scalar("SELECT SJ FROM GYS_TAB WHERE BH = 2").toString(), QString());
    }

    // Goods written before their names' initials were stored get them at the upgrade, and
    // stay as they were sent: the initials are worked out at every shop.
    void goodsGetTheirNamesInitials()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sydb.db"));
        makeFirstVersion(path, [](const QSqlDatabase& db) {
            Sql::exec(db, "INSERT INTO SP_INFO (BH, MC, QYBH, UP_STATE) VALUES ('1', '纯棉衬衫', 0, '已更新')");
            Sql::exec(db, "INSERT INTO SP_INFO (BH, MC, QYBH, UP_STATE) VALUES ('2', 'Polo衫 XL', 0, '待更新')");
            Sql::exec(db, "INSERT INTO SP_INFO (BH, MC, QYBH, UP_STATE) VALUES ('3', NULL, 0, '已更新')");
        });
        ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly);
        QSqlQuery q = Sql::exec("SELECT PYM, UP_STATE FROM SP_INFO ORDER BY BH");
        QStringList initials, marks;
        while (q.next()) {
            initials << q.value(0).toString();
            marks << q.value(1).toString();
        }
        QCOMPARE(initials, QStringList({"cmcs", "polosxl", ""}));
        QCOMPARE(marks, QStringList({"已更新", "待更新", "已更新"}));
    }

    // Supplier numbers written as numbers into the text columns read "57186001234.0": the
    // upgrade takes the ".0" off and gives a trunk number its lost leading zero back.
    void supplierPhonesStoredAsNumbersAreRepaired()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sydb.db"));
        ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing);
        Sql::exec("INSERT INTO GYS_TAB (BH, MC, LXDH, SJ, CZ) VALUES (1, '布行', ?, ?, ?)",
                  {QString("57186001234.0"), QString("13905710001.0"), QString("86001234.0")});
        Sql::exec("INSERT INTO GYS_TAB (BH, MC, LXDH, SJ, CZ) VALUES (2, '纽扣厂', ?, ?, ?)",
                  {QString("1062345678.0"), QString("0571-86001234"), QString("12.5")});
        // The repair is the work of one upgrade step; later steps cannot be run twice, so the
        // step's work runs here on its own.
        PhoneRepairStep::repairStored(Sql::db());
        QSqlQuery q = Sql::exec("SELECT LXDH, SJ, CZ FROM GYS_TAB ORDER BY BH");
        QVERIFY(q.next());
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}),
                 QStringList({"057186001234", "13905710001", "86001234"}));
        QVERIFY(q.next());
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}),
                 QStringList({"01062345678", "0571-86001234", "12.5"}));
        q.finish();
        ShopDatabase::close();
    }

    void duplicateNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("named");
        QTest::newRow("staff") << "INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('007', '甲', 0)"
                               << "员工（STAFF_TAB）中工号“007”（分店 0）";
        QTest::newRow("unit") << "INSERT INTO DW_TAB (BH, MC) VALUES (3, '件')"
                              << "商品单位（DW_TAB）中编号“3”";
        QTest::newRow("colour") << "INSERT INTO SB_TAB (BH, MC) VALUES (3, '红')"
                                << "色标（SB_TAB）中编号“3”";
        QTest::newRow("model") << "INSERT INTO XH_TAB (BH, MC) VALUES (3, 'XL')"
                               << "商品型号（XH_TAB）中编号“3”";
        QTest::newRow("supplier") << "INSERT INTO GYS_TAB (BH, MC) VALUES (3, '布行')"
                                  << "供应商（GYS_TAB）中编号“3”";
        QTest::newRow("note") << "INSERT INTO XFSM_TAB (BH, MC) VALUES (3, '赠品')"
                              << "消费说明（XFSM_TAB）中编号“3”";
        QTest::newRow("branch") << "INSERT INTO QY_TAB (BH, MC) VALUES (3, '西湖店')"
                                << "分店（QY_TAB）中编号“3”";
        QTest::newRow("server") << "INSERT INTO SERVER_INFO (BH, HOST) VALUES (3, 'hq')"
                                << "服务器（SERVER_INFO）中编号“3”";
    }

    // An old database holding a duplicate is not upgraded: the message names the table and
    // the number, and every row is still there for the shop to put right.
    void duplicateNumbersAreRefused()
    {
        QFETCH(QString, insert);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sydb.db"));
        makeFirstVersion(path, [&](const QSqlDatabase& db) {
            Sql::exec(db, insert);
            Sql::exec(db, insert);
        });
        try {
            ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly);
            QFAIL("a duplicate was upgraded over");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains(named), qPrintable(e.text()));
            QVERIFY(e.text().contains(QStringLiteral("出现了 2 次")));
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(Migrations::versionOf(db) < Migrations::latest()); // the step was not applied
            const QString table = insert.section(QLatin1Char(' '), 2, 2);
            QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt() >= 2, true);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));

        // Once the duplicate is gone the upgrade goes through, and a new duplicate is a key violation.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fix"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            const QString table = insert.section(QLatin1Char(' '), 2, 2);
            Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT MAX(rowid) FROM %1)").arg(table));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fix"));
        ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly);
        try {
            Sql::exec(insert);
            QFAIL("a duplicate number was stored");
        } catch (const DbError& e) {
            QVERIFY(e.isKeyViolation());
        }
    }
};

QTEST_GUILESS_MAIN(TestDictionaryKeys)
#include "tst_dictionary_keys.moc"
