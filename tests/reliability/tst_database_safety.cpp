/*
 * Tests that work done beside the till's open database keeps the file whole and this process's
 * lock on it intact. A data-driven pair runs one operation per row on a shop that has already
 * sold. It then checks through SharedFile that this process still holds its lock and that another
 * process finds nothing wrong, before and after more sales. Other slots check that receipt
 * numbering waits for a concurrent writer rather than failing, and that a lock file is taken over
 * only when its holder cannot be shown alive. They also check that leftovers of dead processes are
 * removed and that a full disk raises DiskFull. When started with --hold-lock, the same binary
 * acts as the other program holding the lock.
 */
#include "app/ExitCopy.h"
#include "app/IntegrityWatch.h"
#include "app/ShopSetup.h"
#include "data/DbError.h"
#include "data/Sequences.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "reliability/SharedFile.h"
#include "support/TestShop.h"
#include "tools/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>

// The shop database beside everything that runs while the till has it open: nothing in the
// till's process may drop its locks on the file, a write never fails because another
// connection wrote, and what a crash or a copied folder leaves behind does not stop the
// next start.
class TestDatabaseSafety : public QObject
{
    Q_OBJECT

private:
    using Path = std::function<void(const TestShop& shop)>;

    // Adds n receipt headers of total 10 through the default connection, each numbered by
    // Sequences::takeDaily; the row counts below rely on exactly n per call.
    static void sell(int n)
    {
        for (int i = 0; i < n; ++i)
            Sql::exec("INSERT INTO SYJL_TAB (DJH, JYJE) VALUES (?, 10)",
                      {Sequences::takeDaily(Sequences::Receipts, "S").toString()});
    }

private Q_SLOTS:
    // Each row is one way of opening, probing or copying the live file while the shop connection
    // is open.
    void everyPathLeavesTheLiveFileToSQLite_data()
    {
        QTest::addColumn<Path>("path");
        const QDate day(2026, 12, 13);
        // A second named connection is opened and closed. Closing it must leave the main
        // connection's hold on the file in place.
        QTest::newRow("a pass's own connection") << Path([](const TestShop& shop) {
            ShopDatabase::open(shop.path(), ShopDatabase::OpenMode::ExistingOnly, "pass");
            ShopDatabase::close("pass");
        });
        QTest::newRow("shop database probe")
            << Path([](const TestShop& shop) { QVERIFY(ShopDatabase::isShopDatabase(shop.path())); });
        QTest::newRow("integrity check") << Path([](const TestShop& shop) {
            QVERIFY(ShopDatabase::checkIntegrity(shop.path()));
            QVERIFY(ShopDatabase::checkIntegrity(shop.db()));
        });
        QTest::newRow("background integrity check") << Path([](const TestShop& shop) {
            IntegrityWatch watch;
            QSignalSpy finished(&watch, &IntegrityWatch::finished);
            watch.start(shop.path());
            QVERIFY(finished.wait(20000));
            QCOMPARE(finished.at(0).at(0).toBool(), true);
        });
        // The backup file must itself pass as a shop database.
        QTest::newRow("backup") << Path([day](const TestShop& shop) {
            const QString folder = QDir(shop.home()).filePath("backups");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(ShopDatabase::isShopDatabase(DatabaseBackup::make(shop.db(), folder, day)));
        });
        QTest::newRow("restore check of the live file")
            << Path([](const TestShop& shop) { DatabaseBackup::checkRestorable(shop.path()); });
        QTest::newRow("exit copy") << Path([day](const TestShop& shop) {
            QString error;
            QVERIFY2(ExitCopy::make(shop.db(), shop.home(), day, &error), qPrintable(error));
        });
        QTest::newRow("leftover clean-up")
            << Path([](const TestShop& shop) { ShopSetup::removeLeftovers(shop.home()); });
    }

    // sell(3) before the path gives the file written pages. The second sell(3) and the count of 6
    // prove the till still writes after the path ran.
    void everyPathLeavesTheLiveFileToSQLite()
    {
        QFETCH(Path, path);
        TestShop shop;
        sell(3);
        QVERIFY(SharedFile::heldByThisProcess(shop.path()));
        path(shop);
        // A QVERIFY inside the lambda returns only from the lambda, so the failure is checked here
        // before going on.
        if (QTest::currentTestFailed())
            return;
        // The till keeps its lock, so another program sees the file in use and leaves its
        // log alone; the file stays whole through writes on both sides.
        QVERIFY(SharedFile::heldByThisProcess(shop.path()));
        // An empty answer from the other process means it read the file without finding anything
        // wrong.
        QCOMPARE(SharedFile::readFromAnotherProcess(shop.path()), QString());
        sell(3);
        QCOMPARE(SharedFile::readFromAnotherProcess(shop.path()), QString());
        QVERIFY(SharedFile::heldByThisProcess(shop.path()));
        QVERIFY(ShopDatabase::checkIntegrity(shop.db()));
        QCOMPARE(shop.count("SYJL_TAB"), 6);
    }

    // Receipt numbering reads and then writes OBJ_ID; another connection writing in short
    // transactions meanwhile (a pass) makes it wait, never fail.
    void numberingWaitsForAnotherWriter()
    {
        TestShop shop;
        std::atomic<bool> stop{false};
        std::atomic<int> writes{0};
        QString writerError;
        // The writer runs on another thread with its own named connection. writes is atomic
        // because both threads use it, and writerError is read only after wait.
        QThread* writer = QThread::create([&] {
            try {
                ShopDatabase::open(shop.path(), ShopDatabase::OpenMode::ExistingOnly, "writer");
                const QSqlDatabase db = QSqlDatabase::database("writer", false);
                const YieldingWriter yielding(db); // as a pass does
                while (!stop.load()) {
                    Transaction tx(db);
                    Sql::exec(db, "INSERT INTO DW_TAB (BH, MC) VALUES (?, '件')", {1000 + writes.load()});
                    Sql::exec(db, "UPDATE DNSZ_TAB SET MC = MC");
                    tx.commit();
                    ++writes;
                }
            } catch (const DbError& e) {
                writerError = e.text();
            }
            ShopDatabase::close("writer");
        });
        writer->start();
        // Numbering starts only after the writer has committed at least once, so the two really
        // overlap.
        QTRY_VERIFY(writes.load() > 0);
        int failures = 0;
        QString firstFailure;
        // Failures are counted and the loop goes on, so the report gives how many of the 300
        // failed and the first message.
        for (int i = 0; i < 300; ++i) {
            try {
                Transaction tx;
                const QString number = Sequences::takeDaily(Sequences::Receipts, "S").toString();
                Sql::exec("INSERT INTO SYJL_TAB (DJH, JYJE) VALUES (?, 10)", {number});
                tx.commit();
            } catch (const DbError& e) {
                if (failures++ == 0)
                    firstFailure = e.text();
            }
        }
        stop = true;
        writer->wait();
        delete writer;
        QVERIFY2(failures == 0, qPrintable(QString("%1 failed: %2").arg(failures).arg(firstFailure)));
        QCOMPARE(writerError, QString());
        // 300 rows with 300 distinct numbers: no insert was lost and no number was handed out
        // twice.
        QCOMPARE(shop.count("SYJL_TAB"), 300);
        QCOMPARE(Sql::scalar("SELECT COUNT(DISTINCT DJH) FROM SYJL_TAB").toInt(), 300);
    }

    // A lock nobody can vouch for is taken over once old; one a live program holds is kept.
    void unverifiableLockIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a lock \xff\n");
        QTest::newRow("another computer") << QByteArray("4242\nretail-pos\nthe-till-that-crashed\n");
    }

    void unverifiableLockIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir home;
        const QString folder = ShopDatabase::databaseFolder(home.path());
        QVERIFY(QDir().mkpath(folder));
        const QString lockPath = QDir(folder).filePath("sydb.lock");
        {
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(content);
            // Backdated an hour so the lock counts as old.
            QVERIFY(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }
        QString error;
        const auto lock = ShopSetup::lockShop(home.path(), &error);
        QVERIFY2(lock, qPrintable(error));
        qint64 pid = 0;
        QString host, application;
        // After the takeover, the lock file names this process.
        QVERIFY(lock->getLockInfo(&pid, &host, &application));
        QCOMPARE(pid, QCoreApplication::applicationPid());
    }

    void liveLockIsRespectedAndNamed()
    {
        QTemporaryDir home;
        QProcess holder;
        // Starts this same binary in --hold-lock mode, which is handled in main before the test
        // runner.
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-lock", home.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        // Seeing locked means the child holds the lock before this process tries to take it.
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
        // Old as it is, the live holder's lock stays its own.
        {
            QFile lock(QDir(ShopDatabase::databaseFolder(home.path())).filePath("sydb.lock"));
            QVERIFY(lock.open(QIODevice::ReadWrite));
            // Backdated the same way as the unverifiable locks, so only the holder being alive can
            // keep it.
            QVERIFY(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }
        QString error;
        QVERIFY(!ShopSetup::lockShop(home.path(), &error));
        // The refusal must name the lock file so the user can find it.
        QVERIFY2(error.contains("正被另一个程序使用") && error.contains("sydb.lock"), qPrintable(error));
        holder.kill();
        holder.waitForFinished();
        // Its process gone, the lock is taken over at once.
        QVERIFY2(ShopSetup::lockShop(home.path(), &error), qPrintable(error));
    }

    // What killed restores, backups and exit copies left is removed at the next start, and
    // only that: a running process's file and the shop's own files stay.
    void leftoversOfGoneProcessesAreRemoved()
    {
        TestShop shop;
        const QString backups = QDir(shop.home()).filePath("backups");
        QVERIFY(QDir().mkpath(backups));
        // Stores the backups folder in the shop's parameters so that folder is cleaned too, as the
        // checks below expect.
        Sql::exec("UPDATE PARAMS_TAB SET VALUE2 = ? WHERE P_ID = 1", {backups});
        QProcess gone;
        // A finished process gives a pid whose process has ended.
        gone.start("true");
        QVERIFY(gone.waitForFinished());
        const QString dead = QString::number(gone.processId());
        QProcess running;
        // sleep gives a pid that stays alive for the whole test.
        running.start("sleep", {"30"});
        QVERIFY(running.waitForStarted());
        const QString alive = QString::number(running.processId());

        const QString dbFolder = ShopDatabase::databaseFolder(shop.home());
        // Leftovers carry the owning pid in their name: restore copies with their journal, and
        // temporary copies with their WAL.
        const QStringList removable = {"sydb.restore" + dead + ".db", "sydb.restore" + dead + ".db-journal",
                                       "20261213.db.tmp" + dead, "20261213.db.tmp" + dead + "-wal"};
        // Kept files are the same kinds named after the live pid, a day file, a backup file, and a
        // .tmp file with a dead pid but a different name pattern.
        const QStringList kept = {"sydb.restore" + alive + ".db", "20261213.db.tmp" + alive, "20261213.db",
                                  "sydb-20261213-101010.db", "notes.tmp" + dead};
        for (const QString& folder : {dbFolder, backups}) {
            for (const QString& name : removable + kept) {
                QFile f(QDir(folder).filePath(name));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("x");
            }
        }
        ShopSetup::removeLeftovers(shop.home());
        for (const QString& folder : {dbFolder, backups}) {
            for (const QString& name : removable)
                QVERIFY2(!QFile::exists(QDir(folder).filePath(name)), qPrintable(name));
            for (const QString& name : kept)
                QVERIFY2(QFile::exists(QDir(folder).filePath(name)), qPrintable(name));
        }
        QVERIFY(QFile::exists(shop.path()));
        running.kill();
        running.waitForFinished();
    }

    // A full disk is said in Chinese, with what to do, and the sale before it stays.
    void fullDiskIsSaidInChinese()
    {
        TestShop shop;
        sell(1);
        // Caps the file at its current page count, so any insert that needs a new page fails.
        const int pages = Sql::scalar("PRAGMA page_count").toInt();
        Sql::execRaw(shop.db(), QString("PRAGMA max_page_count = %1").arg(pages));
        try {
            // Each row carries 200 characters of text, so the free space left in existing pages
            // fills within the loop.
            for (int i = 0; i < 2000; ++i)
                Sql::exec("INSERT INTO SYJL_TAB (DJH, JYJE, SYY) VALUES (?, 10, ?)",
                          {QString("F%1").arg(i), QString(200, QChar(0x4e00))});
            QFAIL("the full database took every row");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), int(DbError::DiskFull));
            QVERIFY2(e.text().contains("磁盘已满") && e.text().contains("腾出磁盘空间"), qPrintable(e.text()));
            // The English text of SQLite's own message must not reach the user.
            QVERIFY2(!e.text().contains("full"), qPrintable(e.text()));
        }
        // The sale from sell(1) survives the failed inserts.
        QVERIFY(Sql::scalar("SELECT COUNT(*) FROM SYJL_TAB WHERE DJH NOT LIKE 'F%'").toInt() == 1);
    }
};

// --hold-lock HOME: another program that holds the shop's lock until it is killed.
int main(int argc, char** argv)
{
    // Only this exact argument form runs the holder; anything else goes to the test runner.
    if (argc == 3 && QByteArray(argv[1]) == "--hold-lock") {
        QCoreApplication app(argc, argv);
        QString error;
        const auto lock = ShopSetup::lockShop(QString::fromLocal8Bit(argv[2]), &error);
        // Exiting without printing locked makes the test's waitForReadyRead fail.
        if (!lock)
            return 3;
        std::printf("locked\n");
        std::fflush(stdout);
        // Holds the lock by staying alive for up to 120 s; the test kills it sooner.
        QThread::sleep(120);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestDatabaseSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_database_safety.moc"
