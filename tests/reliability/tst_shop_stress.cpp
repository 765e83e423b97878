/*
 * Runs one shop in network mode for a set time, with each concurrent actor driven by its own
 * QTimer on the test's event loop. Every problem is collected with its time into one list, instead
 * of stopping at the first. Sales go through Till and replication passes through
 * ReplicationRunner, both to a local server process. --sync and db_reader run as separate
 * processes, while IntegrityWatch and DatabaseBackup run in the test process. After the timers
 * stop and the outside programs finish, one last pass sends what remains. The receipts the till
 * saved are then compared with the DJH values grouped on the central database.
 */
#include "app/IntegrityWatch.h"
#include "app/ShopSetup.h"
#include "cashier/Till.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "network/ChainFixture.h"
#include "network/ReplicationRunner.h"
#include "reliability/SharedFile.h"
#include "reliability/ShopGoods.h"
#include "server/CentralDatabase.h"
#include "support/TestShop.h"
#include "tools/DatabaseBackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// One shop on a busy day in network mode: the till settles a sale about every 100 ms
// through its core while, all at once, the timer's replication passes run on their worker
// connection, a separate `retail-pos --sync` runs again and again, the background integrity
// check, a backup and another program reading the file come and go. No sale may fail, the
// file must stay whole after every step, the till must keep its lock on the file, and every
// sale must reach the server exactly once. STRESS_SECONDS sets the length (45 by default).
class TestShopStress : public QObject
{
    Q_OBJECT

private:
    // This branch number goes into both the server's keys file and the shop's settings, so the
    // server accepts this shop.
    static constexpr int Branch = 0;
    static inline const QString Key = QStringLiteral("stress-test-key-of-branch-0");

    // Passes exclude each other across programs; a pass that finds another running stops
    // at once and is not a failure.
    static bool isRefusedAsBusy(const QString& text) { return text.contains(QStringLiteral("另一个同步正在进行")); }

private Q_SLOTS:
    void tillNeverFailsBesideEverything()
    {
        const int seconds = qEnvironmentVariableIsSet("STRESS_SECONDS") ? qEnvironmentVariableIntValue("STRESS_SECONDS")
                                                                          : 45;
        QTemporaryDir serverDir;
        const QString keys = serverDir.filePath("keys.txt");
        {
            QFile file(keys);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One line per branch: the number and the key, separated by a space.
            file.write(QStringLiteral("%1 %2\n").arg(Branch).arg(Key).toUtf8());
        }
        const QString centralUrl = "sqlite:" + serverDir.filePath("central.db");
        ServerProcess server(centralUrl, keys);

        TestShop shop;
        const QString path = shop.path();
        // The shop takes the branch number the server's keys file knows.
        Sql::exec("UPDATE DNSZ_TAB SET QYBH = ?, MC = '总店'", {Branch});
        ShopGoods::add(10);
        // The shop's server row points at the local server's port.
        ChangeMarks::insert(shop.db(), "SERVER_INFO", {"BH", "HOST"},
                            {1, QStringLiteral("127.0.0.1:%1").arg(server.port())});
        const QString ini = QDir(shop.home()).filePath("retail-pos.ini");
        QSettings(ini, QSettings::IniFormat).setValue("network/branchKey", Key);
        LocalSettings::setFile(ini);
        Session::instance().setOperatorName(QStringLiteral("收银员"));
        QString lockError;
        // Held for the whole test, as the running till program holds it, so --sync and the readers
        // meet a locked shop.
        const auto shopLock = ShopSetup::lockShop(shop.home(), &lockError); // the till's program
        QVERIFY2(shopLock, qPrintable(lockError));
        const QString backups = QDir(shop.home()).filePath("backups");
        QVERIFY(QDir().mkpath(backups));

        QStringList failures; // what went wrong, with when
        QElapsedTimer clock;
        clock.start();
        // Failures are recorded with the elapsed seconds and the run goes on; up to ten are shown
        // at the end.
        const auto fail = [&](const QString& what) {
            failures << QStringLiteral("%1 s: %2").arg(clock.elapsed() / 1000.0, 0, 'f', 1).arg(what);
        };
        const auto checkShared = [&](const QString& after) {
            if (!SharedFile::heldByThisProcess(path))
                fail("the till lost its lock on the database after " + after);
        };

        // The till.
        Till till;
        QStringList receipts;
        int saleNo = 0;
        // Picks a model row by sale number so sales spread over the models. With no rows it
        // answers 0.
        const auto chooser = [&saleNo](const QString&, const QVector<ModelRow>& rows) {
            return std::optional<int>(rows.isEmpty() ? 0 : saleNo % rows.size());
        };
        static const char* const codes[] = {"1001", "6901002", "1003", "2001", "2002"};
        QTimer sales;
        sales.setInterval(100);
        // Each tick settles a whole sale: it opens a basket if none is open, adds two lines and
        // pays exactly the total.
        connect(&sales, &QTimer::timeout, this, [&] {
            ++saleNo;
            try {
                if (!till.isOpen())
                    till.openTransaction();
                // Codes rotate with saleNo while the quantity alternates between 1 and 2, so each
                // code is sold in both quantities over ten sales.
                till.addGoodsLine(QString::fromLatin1(codes[saleNo % 5]), 1 + saleNo % 2, chooser);
                till.addGoodsLine(QString::fromLatin1(codes[(saleNo + 2) % 5]), 1, chooser);
                const SavedSale sale = till.settleSingle(till.saleTotal());
                receipts << sale.receiptNo;
            } catch (const DbError& e) {
                fail("sale " + QString::number(saleNo) + " failed: " + e.text());
                // Cancelling drops the failed basket so the next tick opens a fresh one.
                till.cancelTransaction();
            } catch (const UserError& e) {
                fail("sale " + QString::number(saleNo) + " refused: " + e.text());
                till.cancelTransaction();
            }
        });

        // The timer's passes, on their own worker connection in the till's process.
        ReplicationRunner runner;
        ServerAddress address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = server.port();
        ServerConnector::Settings settings;
        settings.branchKey = Key;
        settings.timeoutMs = 20000;
        runner.configure(path, address, Branch, settings);
        int goodPasses = 0;
        // A pass turned away because another pass is running does not count as a failure. Every
        // finished pass is followed by the lock check.
        connect(&runner, &ReplicationRunner::passFinished, this, [&](bool ok, const QString& message) {
            if (ok)
                ++goodPasses;
            else if (!isRefusedAsBusy(message))
                fail("pass failed: " + message);
            checkShared("a pass");
        });
        QTimer passes;
        passes.setInterval(700);
        connect(&passes, &QTimer::timeout, &runner, [&runner] { runner.start(); });

        // retail-pos --sync beside the till, again and again.
        QProcess sync;
        int goodSyncs = 0;
        connect(&sync, &QProcess::finished, this, [&](int code, QProcess::ExitStatus status) {
            const QString said = QString::fromUtf8(sync.readAllStandardError());
            if (status == QProcess::NormalExit && code == 0)
                ++goodSyncs;
            else if (!isRefusedAsBusy(said))
                fail(QStringLiteral("--sync failed (%1): %2").arg(code).arg(said));
            checkShared("--sync");
        });
        QTimer syncs;
        syncs.setInterval(1500);
        connect(&syncs, &QTimer::timeout, this, [&] {
            // Only one --sync runs from here at a time; a tick that comes while one is running is
            // skipped.
            if (sync.state() == QProcess::NotRunning)
                sync.start(QStringLiteral(RETAIL_POS_PROGRAM), {"--home", shop.home(), "--sync"});
        });

        // Another program reading the file.
        QProcess reader;
        int reads = 0;
        // Any abnormal or non-zero exit of the reader counts as damage. readAll returns what it
        // printed.
        connect(&reader, &QProcess::finished, this, [&](int code, QProcess::ExitStatus status) {
            ++reads;
            if (status != QProcess::NormalExit || code != 0)
                fail("another program found the database damaged: " + QString::fromUtf8(reader.readAll()));
            checkShared("a read by another program");
        });
        QTimer reads_;
        reads_.setInterval(900);
        connect(&reads_, &QTimer::timeout, this, [&] {
            // As with --sync, a tick is skipped while the previous read is still running.
            if (reader.state() == QProcess::NotRunning)
                reader.start(QStringLiteral(DB_READER_PATH), {path});
        });

        // The background check and the backup.
        IntegrityWatch watch;
        int checks = 0;
        connect(&watch, &IntegrityWatch::damaged, this, [&](const QString& text) { fail("check: " + text); });
        connect(&watch, &IntegrityWatch::finished, this, [&](bool) {
            ++checks;
            checkShared("the integrity check");
        });
        QTimer integrity;
        integrity.setInterval(2500);
        connect(&integrity, &QTimer::timeout, &watch, [&watch, &path] { watch.start(path); });
        int backupsMade = 0;
        QTimer backup;
        backup.setInterval(4000);
        connect(&backup, &QTimer::timeout, this, [&] {
            try {
                DatabaseBackup::make(Sql::db(), backups, QDate(2026, 12, 13));
                ++backupsMade;
            } catch (const UserError& e) {
                fail("backup failed: " + e.text());
            }
            checkShared("a backup");
        });

        for (QTimer* timer : {&sales, &passes, &syncs, &reads_, &integrity, &backup})
            timer->start();
        // qWait keeps the event loop running, so the timers and the process and pass signals fire
        // during the wait.
        QTest::qWait(seconds * 1000);
        for (QTimer* timer : {&sales, &passes, &syncs, &reads_, &integrity, &backup})
            timer->stop();
        // Running programs, the check and any pass are waited for, so nothing else touches the
        // file during the final checks.
        QVERIFY(sync.state() == QProcess::NotRunning || sync.waitForFinished(60000));
        QVERIFY(reader.state() == QProcess::NotRunning || reader.waitForFinished(60000));
        watch.wait();
        runner.waitForFinished();
        // Delivers finished signals still queued before the last pass is watched.
        QCoreApplication::processEvents();

        // A last pass takes what the day sold after the others.
        QSignalSpy lastPass(&runner, &ReplicationRunner::passFinished);
        // This pass runs after selling has stopped, so it must carry every remaining receipt
        // before the comparison.
        QVERIFY(runner.start());
        QVERIFY(lastPass.wait(60000));
        QVERIFY2(lastPass.at(0).at(0).toBool(), qPrintable(lastPass.at(0).at(1).toString()));

        qInfo("%lld sales, %d passes, %d --sync, %d reads, %d checks, %d backups in %d s", qlonglong(receipts.size()),
              goodPasses, goodSyncs, reads, checks, backupsMade, seconds);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join('\n')));
        // About ten sales a second are planned; three a second is the floor, so a 45 s run needs
        // at least 135.
        QVERIFY(receipts.size() >= seconds * 3); // the till kept selling
        QVERIFY(goodPasses > 0 && goodSyncs > 0 && reads > 0 && checks > 0 && backupsMade > 0);
        QVERIFY(SharedFile::heldByThisProcess(path));
        QCOMPARE(SharedFile::readFromAnotherProcess(path), QString());
        QVERIFY(ShopDatabase::checkIntegrity(shop.db()));
        QCOMPARE(Sql::scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(shop.count("SYJL_TAB"), receipts.size());
        // No header may keep an UP_STATE other than the sent state after the last pass.
        QCOMPARE(shop.count("SYJL_TAB", "UP_STATE <> '已更新'"), 0);

        // Every sale on the server, once.
        const QString central = "stress-central";
        CentralDatabase::open(centralUrl, central);
        QSet<QString> onServer;
        {
            // Grouped by DJH so a duplicate shows as a count above 1.
            QSqlQuery q = Sql::exec(QSqlDatabase::database(central, false),
                                    "SELECT DJH, COUNT(*) FROM SYJL_TAB WHERE QYBH = ? GROUP BY DJH", {Branch});
            while (q.next()) {
                QVERIFY2(q.value(1).toInt() == 1, qPrintable(q.value(0).toString() + " on the server twice"));
                onServer.insert(q.value(0).toString());
            }
        }
        StatementCache::of(central).clear();
        CentralDatabase::close(central);
        // Comparing the sets both ways means nothing the till saved is missing on the server, and
        // nothing is there that the till did not save.
        QCOMPARE(onServer, QSet<QString>(receipts.begin(), receipts.end()));
    }
};

QTEST_GUILESS_MAIN(TestShopStress)
#include "tst_shop_stress.moc"
