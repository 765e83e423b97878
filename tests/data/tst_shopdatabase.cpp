/*
 * Tests opening, creating and refusing shop databases on disk, plus the folder lock, the integrity
 * check and the exit copy. Most tests work in a QTemporaryDir and go through ShopDatabase::open
 * and close, which keep one shared Sql connection, so a test closes its database before the next
 * open, and a failed open must leave no connection behind. Files are made either byte by byte or
 * through a separate named QSqlDatabase connection that is removed before the shop code opens the
 * same path. main doubles as a child process for the lock test.
 */
#include "app/ExitCopy.h"
#include "app/IntegrityWatch.h"
#include "app/ShopSetup.h"
#include "common/Clock.h"
#include "data/DbError.h"
#include "data/Migrations.h"
#include "data/Rights.h"
#include "data/ShopDatabase.h"
#include "data/SchemaDef.h"
#include "data/Sql.h"
#include "support/TestShop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

class TestShopDatabase : public QObject
{
    Q_OBJECT

private:
    // Reads a whole file, or gives an empty array if it cannot be opened; tests compare before and
    // after copies to prove a refused open or a refused copy wrote nothing.
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void newDatabaseHoldsExactlyTheRequiredRows()
    {
        TestShop shop;
        // The twelve OBJ_ID sequences each start at 1 with no change flag.
        QCOMPARE(shop.count("OBJ_ID"), 12);
        QCOMPARE(shop.count("OBJ_ID", "NEXT_OBJ_ID = 1 AND ID_CHANGE_FLAG IS NULL"), 12);
        // PARAMS_TAB holds P_ID 1 to 19 except 9; P_ID 13 is the points rule the ledger tests
        // rewrite.
        QCOMPARE(Sql::scalar("SELECT group_concat(P_ID) FROM (SELECT P_ID FROM PARAMS_TAB ORDER BY P_ID)").toString(),
                 QString("1,2,3,4,5,6,7,8,10,11,12,13,14,15,16,17,18,19"));
        QCOMPARE(
            Sql::scalar("SELECT VALUE1 || '/' || VALUE2 || '/' || VALUE3 FROM PARAMS_TAB WHERE P_ID = 13").toString(),
            QString("是/100/10"));
        QCOMPARE(Sql::scalar("SELECT VALUE1 || '/' || VALUE2 FROM PARAMS_TAB WHERE P_ID = 2").toString(),
                 QString("是/F5"));
        QCOMPARE(Sql::scalar("SELECT VALUE1 FROM PARAMS_TAB WHERE P_ID = 5").toString(), QString("pos58"));
        QCOMPARE(shop.count("QY_TAB", "BH = 0 AND MC = ?", {QString("总店")}), 1);
        QCOMPARE(shop.count("QY_TAB"), 1);
        QCOMPARE(shop.count("DNSZ_TAB", "QYBH = 0 AND MC = ?", {QString("总店")}), 1);
        QCOMPARE(shop.count("DNSZ_TAB"), 1);
        QCOMPARE(
            shop.count("KFKTC_TAB", "KF = 0 AND SKTCFS = ? AND CZTCFS = ?", {QString("不提成"), QString("不提成")}), 6);
        QCOMPARE(Sql::scalar("SELECT group_concat(XM) FROM (SELECT XM FROM OP_TAB ORDER BY XM)").toString(),
                 QString("总店-系统管理员,系统管理员"));
        // Both operators start with no password.
        QCOMPARE(shop.count("OP_TAB", "PW IS NULL"), 2);
        for (const QString& op : {QString("系统管理员"), QString("总店-系统管理员")}) {
            // Each operator holds rights 1 to 53 and, in all, exactly Rights::Count distinct
            // rights with no repeats.
            QCOMPARE(shop.count("RIGHT_TAB", "OPXM = ? AND R_ID BETWEEN 1 AND 53", {op}), 53);
            // Every right once: the later right's grant does not repeat what the first version wrote.
            QCOMPARE(shop.count("RIGHT_TAB", "OPXM = ?", {op}), Rights::Count);
            QCOMPARE(Sql::scalar("SELECT COUNT(DISTINCT R_ID) FROM RIGHT_TAB WHERE OPXM = ?", {op}).toInt(), Rights::Count);
        }
        QCOMPARE(Sql::scalar("SELECT SM FROM RIGHT_TAB WHERE R_ID = 25 LIMIT 1").toString(),
                 QString("升级卡信息设置设置"));

        // Every other table starts empty.
        const QStringList filled = {"OBJ_ID", "PARAMS_TAB", "QY_TAB", "DNSZ_TAB", "KFKTC_TAB", "OP_TAB", "RIGHT_TAB"};
        QSqlQuery tables = Sql::exec("SELECT name FROM sqlite_master WHERE type = 'table'");
        int tableCount = 0;
        // Every table outside the filled list must be empty, and the table count must equal the
        // schema's, so no extra table exists.
        while (tables.next()) {
            ++tableCount;
            const QString name = tables.value(0).toString();
            if (!filled.contains(name))
                QVERIFY2(shop.count(name) == 0, qPrintable(name));
        }
        QCOMPARE(tableCount, static_cast<int>(Schema::shopTables().size())); // every table, no other
        // The new file uses write-ahead logging, which is why the refusal test checks that no -wal
        // file appears.
        QCOMPARE(Sql::scalar("PRAGMA journal_mode").toString(), QString("wal"));
        QCOMPARE(Sql::scalar("PRAGMA synchronous").toInt(), 2); // FULL
    }

    void reopeningChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = ShopDatabase::databasePath(dir.path());
        ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing);
        // A changed parameter and the two operators must survive a second CreateIfMissing open,
        // which therefore neither rewrites initial content nor changes the user_version.
        Sql::exec("UPDATE PARAMS_TAB SET VALUE1 = ? WHERE P_ID = 6", {QString("小店")});
        ShopDatabase::close();
        ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing);
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM OP_TAB").toInt(), 2);
        QCOMPARE(Sql::scalar("SELECT VALUE1 FROM PARAMS_TAB WHERE P_ID = 6").toString(), QString("小店"));
        QCOMPARE(Sql::scalar("PRAGMA user_version").toInt(), Migrations::latest());
        ShopDatabase::close();
    }

    void refusesWhatIsNotOurDatabase_data()
    {
        QTest::addColumn<QByteArray>("kind");
        // Each kind names a file laid down at the shop path before the open; all of them must be
        // refused.
        QTest::newRow("text file") << QByteArray("text");
        QTest::newRow("other program's SQLite file") << QByteArray("foreign");
        QTest::newRow("other program's empty SQLite file") << QByteArray("foreign empty");
        QTest::newRow("newer version of ours") << QByteArray("newer");
        // Only a missing file makes a new shop: an empty one is what is left of a shop.
        QTest::newRow("empty file") << QByteArray("empty");
        QTest::newRow("SQLite file with no tables and no mark") << QByteArray("unmarked");
        QTest::newRow("SQLite header over garbage") << QByteArray("garbage");
    }

    void refusesWhatIsNotOurDatabase()
    {
        QFETCH(QByteArray, kind);
        QTemporaryDir dir;
        const QString path = ShopDatabase::databasePath(dir.path());
        QDir().mkpath(ShopDatabase::databaseFolder(dir.path()));
        if (kind == "text" || kind == "empty" || kind == "garbage") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "text")
                f.write("not a database at all\n");
            if (kind == "garbage")
                f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x7F'));
        } else {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                if (kind == "foreign") {
                    QVERIFY(q.exec("CREATE TABLE notes(x TEXT)"));
                } else if (kind == "foreign empty") {
                    // A real SQLite file with another program's application_id and no tables.
                    QVERIFY(q.exec("PRAGMA application_id = 1234"));
                } else if (kind == "unmarked") {
                    // Creating and dropping a table leaves a real SQLite file with no tables and
                    // no application_id set.
                    QVERIFY(q.exec("CREATE TABLE t(x)"));
                    QVERIFY(q.exec("DROP TABLE t"));
                } else {
                    // Our application_id, one table and a user_version one past latest: a database
                    // from a newer program.
                    QVERIFY(q.exec(QString("PRAGMA application_id = %1").arg(ShopDatabase::ApplicationId)));
                    QVERIFY(q.exec("CREATE TABLE OBJ_ID(CLASS_ID INTEGER)"));
                    QVERIFY(q.exec(QString("PRAGMA user_version = %1").arg(Migrations::latest() + 1)));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase("maker");
        }
        // Snapshot the bytes so the refusal can be shown to leave the file untouched.
        const QByteArray before = fileBytes(path);

        try {
            ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing);
            QFAIL("opened a file that is not ours");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains(path), qPrintable(e.text())); // the path, and why, in Chinese
            if (kind == "garbage")                                   // a damaged file: the owner is told to restore it
                QVERIFY2(e.text().contains("从备份恢复"), qPrintable(e.text()));
        }
        // A refused open must leave the bytes as they were, create no -wal file and drop the
        // shared connection, and isShopDatabase must agree that the file is not a shop.
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!QFile::exists(path + "-wal"));
        QVERIFY(!QSqlDatabase::contains(Sql::connectionName()));
        QVERIFY(!ShopDatabase::isShopDatabase(path));
    }

    void unwritableFolderGivesAnErrorAndNoFile()
    {
        // Root ignores permission bits, so the test would prove nothing there.
        if (geteuid() == 0)
            QSKIP("root writes anywhere");
        QTemporaryDir dir;
        // The owner may list the folder but not write to it; write is given back afterwards so
        // QTemporaryDir can delete it.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY_THROWS_EXCEPTION(DbError, ShopDatabase::open(ShopDatabase::databasePath(dir.path()),
                                                             ShopDatabase::OpenMode::CreateIfMissing));
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void folderThatCannotExistGivesAnError()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("shop"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the shop folder should be
        blocker.close();
        // blocker's path is used as the shop root, so the database folder would have to be made
        // under a plain file.
        QVERIFY_THROWS_EXCEPTION(DbError, ShopDatabase::open(ShopDatabase::databasePath(blocker.fileName()),
                                                             ShopDatabase::OpenMode::CreateIfMissing));
    }

    void oneProgramAtATimePerShopFolder()
    {
        QTemporaryDir dir;
        QString error;
        // lockShop returns a holder that keeps the lock until reset; the child started with
        // --try-lock exits 3 while it is held and 0 once first.reset() releases it.
        auto first = ShopSetup::lockShop(dir.path(), &error);
        QVERIFY(first);
        // A second program on the same folder (another process in real life) is refused.
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {"--try-lock", dir.path()});
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 3);
        first.reset();
        other.start(QCoreApplication::applicationFilePath(), {"--try-lock", dir.path()});
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
    }

    // A database the program may not write is refused at start, not at the first scan.
    void readOnlyDatabaseIsRefusedAtStart()
    {
        QTemporaryDir dir;
        const QString path = ShopDatabase::databasePath(dir.path());
        ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing);
        ShopDatabase::close();
        const QByteArray before = fileBytes(path);
        // With read permission only for everyone, open must throw a DbError naming the path, drop
        // the connection and write nothing.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        try {
            ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing);
            QFAIL("opened a read-only database");
        } catch (const DbError& e) {
            QVERIFY2(e.text().contains("只读") && e.text().contains(path), qPrintable(e.text()));
        }
        QVERIFY(!QSqlDatabase::contains(Sql::connectionName()));
        // Owner write is restored before the byte check, and so that the directory can be removed.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(fileBytes(path), before);
    }

    // A new shop appears whole or not at all: a creation that fails leaves no file that the
    // next start would refuse as empty or take for a shop.
    void failedCreationLeavesNoDatabase()
    {
        QTemporaryDir dir;
        const QString path = ShopDatabase::databasePath(dir.path());
        // The extra arguments pass the connection name and a step run during creation; it inserts
        // a row and throws, and the failed creation must leave the database folder with no files.
        QVERIFY_THROWS_EXCEPTION(DbError, ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing,
                                                             Sql::connectionName(), [](const QSqlDatabase& db) {
                                                                 Sql::exec(db,
                                                                           "INSERT INTO SP_INFO (BH) VALUES ('半')");
                                                                 throw DbError(-1, "中途失败");
                                                             }));
        QCOMPARE(QDir(ShopDatabase::databaseFolder(dir.path())).entryList(QDir::Files), QStringList());
        // The next start then creates a fresh shop, and the half-written goods row is gone.
        QCOMPARE(ShopSetup::openShop(dir.path(), false), ShopSetup::Outcome::Created);
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM SP_INFO").toInt(), 0);
        ShopDatabase::close();
    }

    // Garbage in the middle of the file: the open still works, the check finds it, the owner
    // is told to restore, and the exit copy keeps the day's good copy.
    void damagedDatabaseIsReportedAndNeverCopiedOverAGoodCopy()
    {
        QTemporaryDir dir;
        const QString path = ShopDatabase::databasePath(dir.path());
        ShopDatabase::open(path, ShopDatabase::OpenMode::CreateIfMissing);
        Sql::db().transaction();
        // 4000 rows with names repeated four times spread SP_INFO over more than 60 leaf pages, so
        // the damage can skip pages and stay inside goods data.
        for (int i = 0; i < 4000; ++i)
            Sql::exec("INSERT INTO SP_INFO (BH, MC, TXM) VALUES (?, ?, ?)",
                      {QString("G%1").arg(i), QString("商品名称%1").arg(i).repeated(4), QString::number(6900000 + i)});
        Sql::db().commit();
        const QDate day(2026, 12, 13);
        // The copy is made while the file is sound; its bytes are kept to prove that the later
        // refused copy leaves it alone.
        QVERIFY(ExitCopy::make(Sql::db(), dir.path(), day));
        const QString goodCopy = ExitCopy::targetPath(dir.path(), day);
        const QByteArray goodBytes = fileBytes(goodCopy);
        QVERIFY(ShopDatabase::checkIntegrity(path));
        IntegrityWatch watch;
        QSignalSpy finished(&watch, &IntegrityWatch::finished);
        QSignalSpy damaged(&watch, &IntegrityWatch::damaged);
        watch.start(path);
        // finished arrives later, so the spy waits up to 20 seconds; on a sound file it carries
        // true and damaged stays silent.
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(damaged.count(), 0);
        // The damage below lands on pages of goods rows, wherever the schema's own pages lie (a
        // damaged schema is refused at opening already).
        Sql::execRaw(Sql::db(), "PRAGMA wal_checkpoint(TRUNCATE)");
        // The checkpoint just before moved all WAL content into the main file, so dbstat's page
        // numbers match offsets in it.
        QList<qint64> goodsPages;
        QSqlQuery pages = Sql::exec("SELECT pageno FROM dbstat WHERE name = 'SP_INFO' AND pagetype = 'leaf' "
                                    "ORDER BY pageno");
        while (pages.next())
            goodsPages << pages.value(0).toLongLong();
        pages.finish();
        QVERIFY(goodsPages.size() > 60);
        ShopDatabase::close();

        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            QVERIFY(size > 100 * 4096);
            // Pages are taken as 4096 bytes, page n starting at (n - 1) * 4096; every fourth leaf
            // page in the middle third is overwritten, so with 90 leaf pages indices 30, 34 and on
            // up to 58 are hit, 8 pages in all.
            for (qsizetype i = goodsPages.size() / 3; i < goodsPages.size() * 2 / 3; i += 4) {
                file.seek((goodsPages.at(i) - 1) * 4096);
                file.write(QByteArray(4096, '\xA5'));
            }
        }
        QString problem;
        QVERIFY(!ShopDatabase::checkIntegrity(path, &problem));
        QVERIFY(!problem.isEmpty());

        // The damaged file still opens; ExitCopy::make then fails, flags the damage and names the
        // path, and the earlier copy for the same day keeps its bytes.
        ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly);
        QString error;
        bool wasDamaged = false;
        QVERIFY(!ExitCopy::make(Sql::db(), dir.path(), day, &error, &wasDamaged));
        QVERIFY(wasDamaged);
        QVERIFY2(error.contains(path) && error.contains("从备份恢复"), qPrintable(error));
        QCOMPARE(fileBytes(goodCopy), goodBytes);

        // After login the background check finds it too.
        watch.start(path);
        // The same watch and spies are reused, so this run's result is the second finished entry
        // and the first damaged one.
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(1).at(0).toBool(), false);
        QCOMPARE(damaged.count(), 1);
        QVERIFY(damaged.at(0).at(0).toString().contains("从备份恢复"));
        ShopDatabase::close();
    }

    void ourDatabaseIsRecognised()
    {
        TestShop shop;
        QVERIFY(ShopDatabase::isShopDatabase(shop.path()));
    }

    void demoShopIsConsistent()
    {
        QTemporaryDir dir;
        // true asks for the demo shop, and the checks tie its rows together: unique non-empty
        // barcodes, goods stock equal to the sum of their model rows, and OBJ_ID class 7
        // continuing after the highest SPFL_TAB number.
        QCOMPARE(ShopSetup::openShop(dir.path(), true), ShopSetup::Outcome::Created);
        const int goods = Sql::scalar("SELECT COUNT(*) FROM SP_INFO").toInt();
        QVERIFY(goods >= 35 && goods <= 45);
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM SP_INFO WHERE TXM = ''").toInt(), 0);
        QCOMPARE(Sql::scalar("SELECT COUNT(DISTINCT TXM) FROM SP_INFO").toInt(), goods);
        // Goods kept per model hold the sum of their model rows as stock.
        QCOMPARE(
            Sql::scalar("SELECT COUNT(*) FROM SP_INFO s WHERE EXISTS (SELECT 1 FROM XHKCMX_TAB m WHERE m.SPBH = s.BH) "
                        "AND s.KC <> (SELECT SUM(KC) FROM XHKCMX_TAB m WHERE m.SPBH = s.BH)")
                .toInt(),
            0);
        QVERIFY(Sql::scalar("SELECT COUNT(DISTINCT SPBH) FROM XHKCMX_TAB").toInt() >= 10);
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM SPFL_TAB WHERE P_BH = -1").toInt(), 3);
        QVERIFY(Sql::scalar("SELECT COUNT(DISTINCT GKLX) FROM HY_INFO").toInt() >= 3);
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM GYS_TAB").toInt(), 2);
        // Phone numbers as a shop writes them: leading zero kept, no ".0".
        QCOMPARE(Sql::scalar("SELECT LXDH || ' ' || SJ FROM GYS_TAB ORDER BY BH LIMIT 1").toString(),
                 QString("0571-86001234 13905710001"));
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM STAFF_TAB").toInt(), 2);
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM SJ_TAB").toInt(), 1);
        // Sequences continue after the demo's numbers.
        QCOMPARE(Sql::scalar("SELECT NEXT_OBJ_ID FROM OBJ_ID WHERE CLASS_ID = 7").toInt(),
                 Sql::scalar("SELECT MAX(BH) + 1 FROM SPFL_TAB").toInt());

        // A second start on the same folder leaves the demo alone.
        ShopDatabase::close();
        // The same folder now holds a shop, so openShop reports Opened and the demo data is not
        // added again.
        QCOMPARE(ShopSetup::openShop(dir.path(), true), ShopSetup::Outcome::Opened);
        QCOMPARE(Sql::scalar("SELECT COUNT(*) FROM SP_INFO").toInt(), goods);
        ShopDatabase::close();
    }
};

int main(int argc, char** argv)
{
    // main replaces QTEST_GUILESS_MAIN so the same binary can run as the lock test's child: given
    // --try-lock and a folder, it returns 0 when it gets the lock and 3 when refused, without
    // running any test.
    QCoreApplication app(argc, argv);
    // Child mode: try to lock a shop folder as a second program would.
    if (argc == 3 && QByteArray(argv[1]) == "--try-lock") {
        QString error;
        return ShopSetup::lockShop(QString::fromLocal8Bit(argv[2]), &error) ? 0 : 3;
    }
    TestShopDatabase test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shopdatabase.moc"
