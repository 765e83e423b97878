/*
 * Tests the maintenance tools against real SQLite files. Each slot builds its own TestShop, which
 * opens the program's shared connection, and the tools are called directly with that connection.
 * The static helpers open separately named connections on backup or kept files, so those files can
 * be changed or counted without touching the live connection. Marker rows in the card history show
 * which database's content a connection is actually seeing after a backup or restore.
 */
#include "common/UserError.h"
#include "data/Migrations.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "goods/GoodsExporter.h"
#include "goods/GoodsImporter.h"
#include "support/TestShop.h"
#include "tools/BackupNames.h"
#include "tools/DatabaseBackup.h"
#include "tools/Housekeeping.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QtTest>

// Backup, restore, cleanup, initialisation and the goods export, on real database files.
class TestToolsCore : public QObject
{
    Q_OBJECT

private:
    // Markers are card-history rows: that table has no unique key, so a marker may be added twice.
    static void addMarker(const QString& text)
    {
        // Goes through the live connection, so the marker lands in whichever database is currently
        // open.
        Sql::exec("INSERT INTO HYXFJL_TAB (KH, XFSM) VALUES ('marker', ?)", {text});
    }
    static QString marker()
    {
        // Newest by rowid, so after several markers or a restore this reads the latest one present
        // in that database.
        return Sql::scalar("SELECT XFSM FROM HYXFJL_TAB WHERE KH = 'marker' ORDER BY rowid DESC LIMIT 1").toString();
    }
    // A file on its own connection, changed by statements (the live one is left alone).
    static void alter(const QString& path, const QStringList& statements)
    {
        {
            // The handle lives in an inner scope so it is destroyed before removeDatabase; Qt
            // warns if a connection is removed while a handle to it still exists.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "alter");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            for (const QString& s : statements)
                Sql::execRaw(db, s);
            db.close();
        }
        QSqlDatabase::removeDatabase("alter");
    }
    static int countIn(const QString& path, const QString& sql)
    {
        // Stays -1 if the file cannot be opened, which no expected count in these tests matches.
        int n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
            db.setDatabaseName(path);
            if (db.open())
                n = Sql::scalar(db, sql).toInt();
            db.close();
        }
        QSqlDatabase::removeDatabase("count");
        return n;
    }
    // Sorted by name so before/after listings compare equal regardless of directory order.
    static QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }
    // Writes a receipt header and one line sharing the same receipt number and time, the shape the
    // cleanup test expects to be removed together.
    static void addSale(const QString& djh, const QString& when)
    {
        Sql::exec("INSERT INTO SYJL_TAB (DJH, SYSJ, JYJE) VALUES (?, ?, 10)", {djh, when});
        Sql::exec("INSERT INTO SYSPMX_TAB (DJH, BH, SL, RQ) VALUES (?, '1001', 1, ?)", {djh, when});
    }

private Q_SLOTS:
    void backupIsAConsistentCheckedCopy()
    {
        TestShop shop;
        QTemporaryDir folder;
        addMarker("before");
        // A sale being settled on another connection: begun, not committed.
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "till");
            other.setDatabaseName(shop.path());
            QVERIFY(other.open());
            // BEGIN IMMEDIATE holds the write lock with the insert uncommitted, so the backup
            // taken meanwhile must contain no sales but the committed marker.
            Sql::execRaw(other, "BEGIN IMMEDIATE");
            Sql::execRaw(other, "INSERT INTO SYJL_TAB (DJH, JYJE) VALUES ('S-half', 10)");

            const QString target = DatabaseBackup::make(shop.db(), folder.path(), QDate(2009, 7, 15));
            // The date argument alone gives the file name: 2009-07-15 becomes 20090715.db.
            QCOMPARE(target, QDir(folder.path()).filePath("20090715.db"));
            QCOMPARE(countIn(target, "SELECT COUNT(*) FROM SYJL_TAB"), 0);
            QCOMPARE(countIn(target, "SELECT COUNT(*) FROM HYXFJL_TAB WHERE KH = 'marker'"), 1);
            Sql::execRaw(other, "COMMIT");
            other.close();
        }
        QSqlDatabase::removeDatabase("till");
        const QString target = QDir(folder.path()).filePath("20090715.db");
        // The finished copy must be recognised as a shop file and pass the restore checks; the
        // test passes only if checkRestorable returns normally.
        QVERIFY(ShopDatabase::isShopDatabase(target));
        DatabaseBackup::checkRestorable(target);

        // The same day again replaces the copy, and leaves nothing else behind.
        addMarker("again");
        // Same date as before, so the same target name; now it holds both markers and the sale
        // committed in the meantime.
        DatabaseBackup::make(shop.db(), folder.path(), QDate(2009, 7, 15));
        QCOMPARE(filesIn(folder.path()), QStringList{"20090715.db"});
        QCOMPARE(countIn(target, "SELECT COUNT(*) FROM HYXFJL_TAB WHERE KH = 'marker'"), 2);
        QCOMPARE(countIn(target, "SELECT COUNT(*) FROM SYJL_TAB WHERE DJH = 'S-half'"), 1);
    }

    // New names are padded; earlier unpadded names still give their day where only one fits.
    void backupNames_data()
    {
        // Each row pairs a file name with the day it should yield.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("date"); // invalid: no date
        QTest::newRow("padded 1 January") << "20260111.db" << QDate(2026, 1, 11);
        QTest::newRow("padded 1 November") << "20261101.db" << QDate(2026, 11, 1);
        // The seven digits leave 715, which can only be 7-15 because month 71 does not exist.
        QTest::newRow("old, one reading") << "2009715.db" << QDate(2009, 7, 15);
        // Year 2010 leaves 11, read as 1-1.
        QTest::newRow("old, short") << "201011.db" << QDate(2010, 1, 1);
        // 101 is read only as 10-1; the expected date rules out 1-01.
        QTest::newRow("old, 10-1") << "2026101.db" << QDate(2026, 10, 1);
        // 111 could be 1-11 or 11-1, so no date is given.
        QTest::newRow("old, 1-11 or 11-1") << "2026111.db" << QDate();
        QTest::newRow("not dated") << "sydb.db" << QDate();
        QTest::newRow("no month 13") << "20261301.db" << QDate();
    }
    void backupNames()
    {
        QFETCH(QString, name);
        QFETCH(QDate, date);
        // Eight digits plus ".db" make 11 characters, so only padded names are checked to be what
        // fileName produces, e.g. 2026-11-01 gives 20261101.db.
        if (date.isValid() && name.size() == 11) // a padded name
            QCOMPARE(BackupNames::fileName(date), name);
        // A folder is prefixed to show that only the file name part is read.
        const std::optional<QDate> read = BackupNames::dateOf("/some/folder/" + name);
        QCOMPARE(read.value_or(QDate()), date);
    }

    void backupRefusesAMissingFolder()
    {
        TestShop shop;
        QVERIFY_THROWS_EXCEPTION(UserError,
                                 DatabaseBackup::make(shop.db(), shop.home() + "/nowhere", QDate(2009, 7, 15)));
        QVERIFY_THROWS_EXCEPTION(UserError, DatabaseBackup::make(shop.db(), "", QDate(2009, 7, 15)));
    }

    void restoreReplacesKeepsAndReopens()
    {
        TestShop shop;
        QTemporaryDir folder;
        addMarker("backed up");
        const QString backup = DatabaseBackup::make(shop.db(), folder.path(), QDate(2009, 7, 15));
        // The live database now differs from the backup, so the restored content and the kept copy
        // can be told apart.
        Sql::exec("UPDATE HYXFJL_TAB SET XFSM = 'changed since' WHERE KH = 'marker'");

        int closings = 0;
        // The closer stands in for closing the other windows; returning true lets the restore go
        // ahead.
        const QString kept = DatabaseBackup::restore(backup, QDateTime(QDate(2009, 7, 16), QTime(9, 0)), [&] {
            ++closings;
            return true;
        });
        // The closer runs exactly once, and afterwards the live connection sees the backed-up
        // marker, the newest schema version and accepts writes.
        QCOMPARE(closings, 1);
        QCOMPARE(marker(), QString("backed up"));
        QCOMPARE(Migrations::versionOf(Sql::db()), Migrations::latest());
        Sql::exec("INSERT INTO PDJL_TAB (PC, HH) VALUES (1, 1)"); // the shop works on it
        // The kept copy of the replaced database is named from the given time: 2009-07-16 09:00:00
        // gives sydb-20090716-090000.db.
        QCOMPARE(QFileInfo(kept).fileName(), QString("sydb-20090716-090000.db"));
        QCOMPARE(countIn(kept, "SELECT COUNT(*) FROM HYXFJL_TAB WHERE XFSM = 'changed since'"), 1);
    }

    void restoreThatCannotOpenPutsTheLiveDatabaseBack()
    {
        TestShop shop;
        QTemporaryDir folder;
        addMarker("live");
        const QString backup = DatabaseBackup::make(shop.db(), folder.path(), QDate(2009, 7, 15));
        // Passes every check, but its upgrade fails: its version claims columns it already has.
        alter(backup, {"PRAGMA user_version = 1"});
        Sql::exec("UPDATE HYXFJL_TAB SET XFSM = 'live, later' WHERE KH = 'marker'");
        // The database folder's file list before the attempt; it must be the same afterwards.
        const QStringList before = filesIn(ShopDatabase::databaseFolder(shop.home()));
        QVERIFY_THROWS_EXCEPTION(UserError,
                                 DatabaseBackup::restore(backup, QDateTime::currentDateTime(), [] { return true; }));
        // After the failed upgrade the live data, including the later change, is back in place and
        // no extra file remains.
        QCOMPARE(marker(), QString("live, later"));
        QCOMPARE(filesIn(ShopDatabase::databaseFolder(shop.home())), before);
    }

    void refusedRestoreChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("foreign") << "foreign";
        QTest::newRow("damaged") << "damaged";
        QTest::newRow("newer") << "newer";
        QTest::newRow("text") << "text";
        QTest::newRow("missing") << "missing";
        // Here the file is sound, but the closer returns false.
        QTest::newRow("windows stay open") << "refused";
    }
    void refusedRestoreChangesNothing()
    {
        QFETCH(QString, kind);
        TestShop shop;
        QTemporaryDir folder;
        addMarker("live");
        QString file = DatabaseBackup::make(shop.db(), folder.path(), QDate(2009, 7, 15));
        if (kind == "foreign") {
            // Each kind spoils the copy in its own way: a foreign application id, a version newer
            // than the program knows, the second half overwritten, plain text, or a path that does
            // not exist.
            alter(file, {"PRAGMA application_id = 1234"});
        } else if (kind == "newer") {
            alter(file, {QString("PRAGMA user_version = %1").arg(Migrations::latest() + 1)});
        } else if (kind == "damaged") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            // Overwrites from the middle to the end, keeping the file size.
            f.seek(size / 2);
            f.write(QByteArray(int(size / 2), '\x5a'));
            f.close();
        } else if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("not a database\n");
            f.close();
        } else if (kind == "missing") {
            file += ".gone";
        }
        const QStringList before = filesIn(ShopDatabase::databaseFolder(shop.home()));
        bool asked = false;
        // Restore must throw for every kind; returning normally fails the test.
        try {
            DatabaseBackup::restore(file, QDateTime::currentDateTime(), [&] {
                asked = true;
                return kind != "refused";
            });
            QFAIL("restored");
        } catch (const UserError& e) {
            // The refusal names the file the user chose, never our working copy of it.
            QVERIFY2(kind == "refused" || e.text().contains(file), qPrintable(e.text()));
            // No message contains the word "restore", so a name containing it must not appear.
            QVERIFY2(!e.text().contains("restore"), qPrintable(e.text()));
        }
        // The closer is reached only when the file passed every check, so the five broken kinds
        // are refused before the user is asked to close windows.
        QCOMPARE(asked, kind == "refused");
        // In every case the live marker and the database folder listing are unchanged.
        QCOMPARE(marker(), QString("live"));
        QCOMPARE(filesIn(ShopDatabase::databaseFolder(shop.home())), before);
    }

    void cleanupRemovesReceiptsWithTheirLines()
    {
        TestShop shop;
        // With a cutoff of 2009-07-01, the 23:59 sale on 06-30 goes and the 08:00 sale on 07-01
        // stays.
        addSale("S2009-6-30-9", "2009-06-30 23:59:00");
        addSale("S2009-7-1-1", "2009-07-01 08:00:00");
        // A line of an open basket, not yet under a receipt, stays whatever its date.
        Sql::exec(
            "INSERT INTO SYSPMX_TAB (DJH, BH, SL, RQ) VALUES ('S2009-6-30-10', '1001', 1, '2009-06-30 10:00:00')");
        // Returns the number of receipts removed, here 1.
        QCOMPARE(Housekeeping::removeSalesBefore(shop.db(), QDate(2009, 7, 1)), 1);
        QCOMPARE(shop.count("SYJL_TAB"), 1);
        QCOMPARE(shop.count("SYJL_TAB", "DJH = 'S2009-7-1-1'"), 1);
        QCOMPARE(shop.count("SYSPMX_TAB", "DJH = 'S2009-6-30-9'"), 0);
        // Two lines remain: the kept sale's line and the open basket line.
        QCOMPARE(shop.count("SYSPMX_TAB"), 2);
    }

    void initialiseEmptiesTheTickedGroups_data()
    {
        // items is a set of Housekeeping group flags joined with |; emptied lists every table
        // expected to end up empty.
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("emptied");
        const QStringList goods{"SP_INFO", "XHKCMX_TAB", "SPFL_TAB", "SYSPMX_TAB", "SYJL_TAB"};
        QTest::newRow("商品资料") << int(Housekeeping::Goods) << goods;
        QTest::newRow("盘点单记录") << int(Housekeeping::Stocktaking) << QStringList{"PDJL_TAB", "PDMX_TAB"};
        QTest::newRow("会员卡资料 and 进货单记录")
            << int(Housekeeping::MemberCards | Housekeeping::Slips)
            << QStringList{"HY_INFO", "HYXFJL_TAB", "JTH_TAB", "JTHMX_TAB", "JTHXHMX_TAB"};
    }
    void initialiseEmptiesTheTickedGroups()
    {
        QFETCH(int, items);
        QFETCH(QStringList, emptied);
        TestShop shop;
        // One row is put in each of these 13 tables; SKTC_TAB is in no group's list, so it must
        // survive every case.
        const QStringList tables{"SP_INFO",   "XHKCMX_TAB",  "SPFL_TAB", "SYSPMX_TAB", "SYJL_TAB",
                                 "PDJL_TAB",  "PDMX_TAB",    "HY_INFO",  "HYXFJL_TAB", "JTH_TAB",
                                 "JTHMX_TAB", "JTHXHMX_TAB", "SKTC_TAB"};
        for (const QString& t : tables) {
            // Fills the first column of each table: BH for SP_INFO, KH for HY_INFO, QYBH
            // otherwise.
            const QString key = t == "SP_INFO" ? "BH" : t == "HY_INFO" ? "KH" : "QYBH";
            Sql::exec("INSERT INTO " + t + " (" + key + ") VALUES ('1')");
        }
        Housekeeping::initialise(shop.db(), items);
        for (const QString& t : tables)
            QCOMPARE(shop.count(t), emptied.contains(t) ? 0 : 1);
        // OBJ_ID must still hold rows after initialisation.
        QVERIFY(shop.count("OBJ_ID") > 0);
    }

    void stockCommands()
    {
        TestShop shop;
        // 3001 was written before the shop's branch number changed from 4 to 0.
        Sql::exec("INSERT INTO SP_INFO (BH, KC, QYBH) VALUES ('1001', 12, 0), ('2001', 5, 0), ('3001', 4, 4)");
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, KC, QYBH) VALUES ('1001', 1, 7, 0), ('1001', 2, 3, 0), "
                  "('3001', 1, 4, 4)");
        // Only 1001 is counted as settled: its stock of 12 becomes its model total 7 + 3 = 10.
        QCOMPARE(Housekeeping::settleStock(shop.db()), 1);
        QCOMPARE(Sql::scalar("SELECT KC FROM SP_INFO WHERE BH = '1001'").toDouble(), 10.0);
        QCOMPARE(Sql::scalar("SELECT KC FROM SP_INFO WHERE BH = '2001'").toDouble(), 5.0);
        Housekeeping::zeroStock(shop.db());
        // Zeroing clears stock in both tables, including the branch-4 rows, since these counts
        // have no branch filter.
        QCOMPARE(shop.count("SP_INFO", "KC <> 0") + shop.count("XHKCMX_TAB", "KC <> 0"), 0);
    }

    void exportImportsBackUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xlsx") << "goods.xlsx";
        QTest::newRow("csv") << "goods.csv";
    }
    void exportImportsBackUnchanged()
    {
        QFETCH(QString, name);
        TestShop shop;
        QTemporaryDir folder;
        Sql::exec("INSERT INTO SPFL_TAB (BH, LM, QYBH) VALUES (1, '上衣', 0)");
        Sql::exec("INSERT INTO DW_TAB (BH, MC) VALUES (1, '件')");
        // The first name has a comma and double quotes, which the CSV must quote and read back;
        // the second row has an empty barcode and spec and zero stock.
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, GG, LBBH, LBMC, DWBH, DWMC, KC, LSJ, JHJ, QYBH) VALUES "
                  "('0101', '6901', '衬衫, \"长袖\"', 'XL', 1, '上衣', 1, '件', 3, 99.5, 35.5, 0), "
                  "('0102', '', '背心', '', 1, '上衣', 1, '件', 0, 20, 8, 0)");
        const QString columns = "BH, TXM, MC, GG, LBBH, LBMC, DWBH, DWMC, KC, LSJ, JHJ";
        // Eleven columns joined with |, ordered by BH, so any change in value or text form (such
        // as the leading zero of 0101) shows up.
        auto snapshot = [&] {
            QStringList rows;
            QSqlQuery q = Sql::exec("SELECT " + columns + " FROM SP_INFO ORDER BY BH");
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < 11; ++i)
                    cells << q.value(i).toString();
                rows << cells.join('|');
            }
            return rows;
        };
        const QStringList before = snapshot();
        const QString path = QDir(folder.path()).filePath(name);
        // Returns the number of goods written, here both rows.
        QCOMPARE(GoodsExporter::exportFile(path, shop.db()), 2);
        Sql::exec("DELETE FROM SP_INFO");
        const ImportResult result = GoodsImporter::importFile(path, shop.db());
        QCOMPARE(result.imported, 2);
        QCOMPARE(result.skipped, 0);
        // After emptying SP_INFO and importing, the rows must match the snapshot exactly.
        QCOMPARE(snapshot(), before);
        QVERIFY_THROWS_EXCEPTION(UserError,
                                 GoodsExporter::exportFile(folder.path() + "/no/such/dir/x.xlsx", shop.db()));
    }
};

// No widgets are created, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestToolsCore)
#include "tst_tools_core.moc"
