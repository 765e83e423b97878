// How a pass uses the wire: one connection for all its calls, and calls that fit the
// server's body cap.
#include "data/ChangeMarks.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "network/ChainFixture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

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
