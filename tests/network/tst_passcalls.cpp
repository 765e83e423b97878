// How a pass uses the wire (one connection for all its calls, and calls that fit the
// server's body cap) and the shop's file (the till writes while a pass runs).
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "network/ChainFixture.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>
#include <atomic>

namespace {

const QString Pending = QStringLiteral("待更新");

// A loopback relay in front of the server that counts the connections made through it.
// It runs on the test's thread: the client's own event loop drives it during a call.
class CountingRelay
{
public:
    explicit CountingRelay(int serverPort) : m_serverPort(serverPort)
    {
        QObject::connect(&m_listener, &QTcpServer::newConnection, [this] { accept(); });
        if (!m_listener.listen(QHostAddress::LocalHost))
            qFatal("relay cannot listen");
    }
    int port() const { return m_listener.serverPort(); }
    int connections() const { return m_connections; }

private:
    void accept()
    {
        while (QTcpSocket* client = m_listener.nextPendingConnection()) {
            ++m_connections;
            auto* server = new QTcpSocket(client);
            QObject::connect(client, &QTcpSocket::readyRead, server, [client, server] {
                server->write(client->readAll());
            });
            QObject::connect(server, &QTcpSocket::readyRead, client, [client, server] {
                client->write(server->readAll());
            });
            QObject::connect(server, &QTcpSocket::connected, client, [client, server] {
                server->write(client->readAll());
            });
            QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            server->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_serverPort));
        }
    }

    QTcpServer m_listener;
    int m_serverPort;
    int m_connections = 0;
};

// Sale lines whose names make each about `bytes` long on the wire.
void addLines(ChainShop& shop, int count, int bytes, int from = 0)
{
    Transaction tx(shop.db());
    // The lines of a settled sale: an open basket's lines wait for their sale.
    if (from == 0)
        ChangeMarks::insert(shop.db(), QStringLiteral("SYJL_TAB"), {QStringLiteral("DJH"), QStringLiteral("JYJE")},
                            {QStringLiteral("S2026-12-13-1"), 10});
    for (int i = from; i < from + count; ++i)
        ChangeMarks::insert(shop.db(), QStringLiteral("SYSPMX_TAB"),
                            {QStringLiteral("DJH"), QStringLiteral("BH"), QStringLiteral("MC"), QStringLiteral("SL"),
                             QStringLiteral("RQ")},
                            {QStringLiteral("S2026-12-13-1"), QStringLiteral("G%1").arg(i),
                             QString(bytes, QLatin1Char('x')), 1, QStringLiteral("2026-12-13 09:05:07")});
    tx.commit();
}

// Each line's quantity by its goods number.
QHash<QString, int> quantities(const QSqlDatabase& db, const QString& where = QString(), const QVariantList& binds = {})
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT BH, SL FROM SYSPMX_TAB") +
              (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    QHash<QString, int> result;
    while (q.next()) {
        if (result.contains(q.value(0).toString()))
            qFatal("line %s twice", qPrintable(q.value(0).toString()));
        result.insert(q.value(0).toString(), q.value(1).toInt());
    }
    return result;
}

int pendingLines(ChainShop& shop)
{
    return shop.count(QStringLiteral("SYSPMX_TAB"), QStringLiteral("UP_STATE = ?"), {Pending});
}

} // namespace

class TestPassCalls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every call of a pass, in several batches, goes over the one connection the client
    // keeps; a second pass of the same client needs no new one either.
    void passKeepsOneConnection()
    {
        Chain chain(QStringLiteral("sqlite"), 2);
        CountingRelay relay(chain.port());
        ChainShop& shop = chain.shop(1);
        addLines(shop, 120, 10);
        shop.setPort(relay.port());
        const ServerClient client = shop.client();
        Replicator pass(shop.db(), client, 50);
        const Replicator::Report report = pass.runPass();
        QCOMPARE(report.uploaded, 121); // the sale and its lines
        QVERIFY(report.calls > 10);
        QCOMPARE(relay.connections(), 1);
        addLines(shop, 5, 10, 120);
        QCOMPARE(Replicator(shop.db(), client, 50).runPass().uploaded, 5);
        QCOMPARE(relay.connections(), 1);
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB")), 125);
    }

    // A line changed (or deleted and its tombstone added) while its call is on the way stays
    // as it is now: pending, and sent again by the next pass; the rest of the batch is marked.
    // The change may come from the till's own connection or from the pass's.
    void rowChangedDuringItsCallStaysPending_data()
    {
        QTest::addColumn<bool>("fromTill");
        QTest::newRow("till's connection") << true;
        QTest::newRow("pass's connection") << false;
    }
    void rowChangedDuringItsCallStaysPending()
    {
        QFETCH(bool, fromTill);
        Chain chain(QStringLiteral("sqlite"), 2);
        ChainShop& shop = chain.shop(1);
        addLines(shop, 10, 10);
        const QString till = QStringLiteral("till-of-shop-1");
        ShopDatabase::open(ShopDatabase::databasePath(shop.home()), ShopDatabase::OpenMode::ExistingOnly, till);
        QSqlDatabase writer = fromTill ? QSqlDatabase::database(till, false) : shop.db();
        bool changed = false;
        shop.sync([&](const QString& table, bool answered) {
            if (table == QLatin1String("SYSPMX_TAB") && !answered && !changed) {
                changed = true;
                ChangeMarks::update(writer, QStringLiteral("SYSPMX_TAB"), QStringLiteral("SL = ?"),
                                    QStringLiteral("BH = 'G4'"), {3});
            }
        });
        writer = QSqlDatabase();
        StatementCache::of(till).clear();
        ShopDatabase::close(till);
        QCOMPARE(pendingLines(shop), 1);
        QCOMPARE(shop.count(QStringLiteral("SYSPMX_TAB"), QStringLiteral("UP_STATE = ? AND BH = 'G4'"), {Pending}), 1);
        shop.sync();
        QCOMPARE(pendingLines(shop), 0);
        QCOMPARE(Sql::scalar(chain.central(), QStringLiteral("SELECT SL FROM SYSPMX_TAB WHERE BH = 'G4'")).toInt(), 3);
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB")), 10);
    }

    // A till writing on its own connection all through a pass (new lines, and lines of the
    // batches on the way changed again, in and out of transactions): every line the shop has
    // marked uploaded is on the server as it is here, and after a quiet pass every line is
    // there once, as it is here.
    void tillWritingThroughAPassLosesNothing()
    {
        Chain chain(QStringLiteral("sqlite"), 2);
        ChainShop& shop = chain.shop(1);
        const int lines = 2000;
        addLines(shop, lines, 10);
        const QString path = ShopDatabase::databasePath(shop.home());
        std::atomic<bool> stop{false};
        std::atomic<int> writes{0};
        QString tillError;
        QThread* till = QThread::create([&] {
            const QString name = QStringLiteral("till-writing");
            try {
                ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly, name);
                const QSqlDatabase db = QSqlDatabase::database(name, false);
                QRandomGenerator rng(7);
                for (int i = 0; !stop.load(); ++i) {
                    if (i % 3 == 0) {
                        Transaction tx(db);
                        ChangeMarks::insert(
                            db, QStringLiteral("SYSPMX_TAB"),
                            {QStringLiteral("DJH"), QStringLiteral("BH"), QStringLiteral("SL"), QStringLiteral("RQ")},
                            {QStringLiteral("S2026-12-13-1"), QStringLiteral("N%1").arg(i), 1,
                             QStringLiteral("2026-12-13 09:05:07")});
                        tx.commit();
                    } else {
                        const QString line = QStringLiteral("G%1").arg(rng.bounded(lines));
                        if (i % 3 == 1) {
                            Transaction tx(db);
                            ChangeMarks::update(db, QStringLiteral("SYSPMX_TAB"), QStringLiteral("SL = SL + 1"),
                                                QStringLiteral("BH = ?"), {line});
                            tx.commit();
                        } else {
                            ChangeMarks::update(db, QStringLiteral("SYSPMX_TAB"), QStringLiteral("SL = SL + 1"),
                                                QStringLiteral("BH = ?"), {line});
                        }
                    }
                    ++writes;
                }
            } catch (const DbError& e) {
                tillError = e.text();
            }
            StatementCache::of(name).clear();
            ShopDatabase::close(name);
        });
        till->start();
        QTRY_VERIFY(writes.load() > 0);
        const ServerClient client = shop.client();
        const int before = writes.load();
        Replicator(shop.db(), client, 300).runPass();
        const int during = writes.load() - before;
        stop = true;
        till->wait();
        delete till;
        QCOMPARE(tillError, QString());
        QVERIFY2(during > 10, qPrintable(QString::number(during)));

        const QHash<QString, int> central = quantities(chain.central());
        const QHash<QString, int> marked = quantities(shop.db(), QStringLiteral("UP_STATE <> ?"), {Pending});
        QVERIFY(marked.size() > lines / 2);
        for (auto it = marked.cbegin(); it != marked.cend(); ++it)
            QVERIFY2(central.value(it.key(), -1) == it.value(), qPrintable(it.key()));

        shop.sync();
        QCOMPARE(pendingLines(shop), 0);
        QCOMPARE(quantities(chain.central()), quantities(shop.db()));
    }

    // A till that wants to write while a pass's stepped transaction is open gets in at the
    // pass's next step, not at its end: the steps before stay written, the rest follows.
    void tillWritesBetweenThePassSteps()
    {
        ChainShop shop(1, 0);
        const QString path = ShopDatabase::databasePath(shop.home());
        std::atomic<bool> firstStepDone{false};
        bool handedOver = false;
        int tillRowsSeenAfter = -1;
        QString passError;
        QThread* pass = QThread::create([&] {
            const QString name = QStringLiteral("pass-steps");
            try {
                ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly, name);
                const QSqlDatabase db = QSqlDatabase::database(name, false);
                const YieldingWriter yielding(db);
                SteppedTransaction tx(db);
                Sql::exec(db, QStringLiteral("INSERT INTO DW_TAB (BH, MC) VALUES (901, '件')"));
                firstStepDone = true;
                QDeadlineTimer deadline(20000);
                while (!YieldingWriter::foregroundWaiting(db) && !deadline.hasExpired())
                    QThread::msleep(1);
                handedOver = tx.handOver();
                tillRowsSeenAfter =
                    Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM DW_TAB WHERE BH = 902")).toInt();
                Sql::exec(db, QStringLiteral("INSERT INTO DW_TAB (BH, MC) VALUES (903, '件')"));
                tx.commit();
            } catch (const DbError& e) {
                passError = e.text();
            }
            StatementCache::of(name).clear();
            ShopDatabase::close(name);
        });
        pass->start();
        QTRY_VERIFY(firstStepDone.load());
        {
            Transaction tx(shop.db());
            QCOMPARE(shop.count(QStringLiteral("DW_TAB"), QStringLiteral("BH IN (901, 903)")), 1);
            Sql::exec(shop.db(), QStringLiteral("INSERT INTO DW_TAB (BH, MC) VALUES (902, '件')"));
            tx.commit();
        }
        pass->wait();
        delete pass;
        QCOMPARE(passError, QString());
        QVERIFY(handedOver);
        QCOMPARE(tillRowsSeenAfter, 1);
        QCOMPARE(shop.count(QStringLiteral("DW_TAB"), QStringLiteral("BH IN (901, 902, 903)")), 3);
    }

    // A batch larger than the server takes is sent again in halves until it fits; nothing
    // is lost, skipped or sent twice.
    void oversizedBatchIsHalved()
    {
        Chain chain(QStringLiteral("sqlite"), 2, {QStringLiteral("--max-body"), QStringLiteral("1")});
        ChainShop& shop = chain.shop(1);
        addLines(shop, 40, 100 * 1024); // about 4 MB in batches of 50 against a 1 MB cap
        const Replicator::Report report = shop.sync();
        QCOMPARE(report.uploaded, 41); // the sale and its lines
        QCOMPARE(pendingLines(shop), 0);
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB")), 40);
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB"), QStringLiteral("BH = 'G0' OR BH = 'G39'")), 2);
    }

    // A single row over the cap stops the pass with a clear message; the rows before it
    // are uploaded, it and the rows after it stay pending, and nothing is marked that the
    // server did not take.
    void rowOverTheCapStopsThePass()
    {
        Chain chain(QStringLiteral("sqlite"), 2, {QStringLiteral("--max-body"), QStringLiteral("1")});
        ChainShop& shop = chain.shop(1);
        addLines(shop, 3, 10);
        addLines(shop, 1, 1536 * 1024, 3);
        addLines(shop, 3, 10, 4);
        try {
            shop.sync();
            QFAIL("the pass went on past a row the server cannot take");
        } catch (const NetworkError& e) {
            QCOMPARE(e.kind(), NetworkError::Kind::TooLarge);
            QVERIFY2(e.text().contains(QStringLiteral("SYSPMX_TAB 中的一行")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QStringLiteral("超过服务器允许的请求大小")), qPrintable(e.text()));
        }
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB")), 3);
        QCOMPARE(pendingLines(shop), 4);
        QCOMPARE(shop.count(QStringLiteral("SYSPMX_TAB"), QStringLiteral("UP_STATE = ? AND BH = 'G3'"), {Pending}), 1);
        // Once the row is corrected the next pass carries on with it and the rest.
        ChangeMarks::update(shop.db(), QStringLiteral("SYSPMX_TAB"), QStringLiteral("MC = ?"),
                            QStringLiteral("BH = 'G3'"), {QStringLiteral("衬衫")});
        shop.sync();
        QCOMPARE(pendingLines(shop), 0);
        QCOMPARE(chain.centralCount(QStringLiteral("SYSPMX_TAB")), 7);
    }
};

QTEST_GUILESS_MAIN(TestPassCalls)
#include "tst_passcalls.moc"
