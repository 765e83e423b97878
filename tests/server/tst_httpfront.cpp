// The server against callers that would exhaust it: heads parsed within limits, the key
// checked before a body is read, oversized bodies refused unread, slow clients cut off and
// connections capped, while real branches are served.
#include "network/ChainFixture.h"
#include "replication/WireValues.h"
#include "server/HttpHead.h"

#include "data/ChangeMarks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The server's resident memory in KB, from the kernel's view of the process.
qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

QByteArray head(int branch, const QString& key, qint64 length, const QByteArray& provider = "SelProvider")
{
    QByteArray text = "POST /VAVurIdarect.VAVurIdar/" + provider + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (branch >= 0)
        text += QByteArray(WireValues::BranchHeader) + ": " + QByteArray::number(branch) + "\r\n";
    if (!key.isNull())
        text += QByteArray(WireValues::KeyHeader) + ": " + key.toUtf8() + "\r\n";
    return text + "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// A socket to the server from a loopback address of the test's choosing.
std::unique_ptr<QTcpSocket> connectFrom(const QString& from, int port)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->bind(QHostAddress(from)))
        qFatal("cannot bind %s", qPrintable(from));
    socket->connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(port));
    if (!socket->waitForConnected(5000))
        qFatal("no connection from %s", qPrintable(from));
    return socket;
}

// Reads one answer (head and body by its length); the status, or 0 if the connection ended first.
int readAnswer(QTcpSocket& socket, QByteArray* body = nullptr, int timeoutMs = 10000)
{
    QByteArray data;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        data += socket.readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end >= 0) {
            const QByteArray headText = data.left(end).toLower();
            const qsizetype at = headText.indexOf("content-length:");
            const qint64 length = at < 0 ? 0 : headText.mid(at + 15).split('\r').first().trimmed().toLongLong();
            if (data.size() >= end + 4 + length) {
                if (body)
                    *body = data.mid(end + 4, length);
                return data.mid(9, 3).toInt();
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            return 0;
        socket.waitForReadyRead(100);
    }
    return 0;
}

// Sends a head announcing a huge body and then pushes body bytes, a little at a time, until
// the server answers or closes; returns the status and how many body bytes went out.
int floodAfter(const QByteArray& requestHead, qint64 total, int port, qint64* sent)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(port));
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write(requestHead);
    const QByteArray chunk(256 * 1024, 'x');
    *sent = 0;
    while (*sent < total && socket.state() == QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
        if (socket.bytesToWrite() < 1024 * 1024) {
            socket.write(chunk);
            *sent += chunk.size();
        }
        socket.waitForBytesWritten(20);
        socket.waitForReadyRead(1);
    }
    return readAnswer(socket, nullptr, 5000);
}

} // namespace

class TestHttpFront : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headParser_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("state"); // 0 incomplete, 1 complete, 2 refused
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("length");
        const QByteArray ok = "POST /VAVurIdarect.VAVurIdar/SelProvider HTTP/1.1\r\nContent-Length: 12\r\n";
        QTest::newRow("complete") << ok + "\r\n{\"op\":\"xyz\"}" << 1 << 0 << qint64(12);
        QTest::newRow("bare line feeds") << QByteArray("POST /a HTTP/1.1\nContent-Length: 3\n\nabc") << 1 << 0
                                         << qint64(3);
        QTest::newRow("headers still coming") << ok << 0 << 0 << qint64(0);
        QTest::newRow("endless header line") << "POST /a HTTP/1.1\r\nX: " + QByteArray(20000, 'a') << 2 << 431
                                             << qint64(0);
        QByteArray many = "POST /a HTTP/1.1\r\n";
        for (int i = 0; i < 70; ++i)
            many += "X-" + QByteArray::number(i) + ": 1\r\n";
        QTest::newRow("too many headers") << many + "\r\n" << 2 << 431 << qint64(0);
        QTest::newRow("chunked") << QByteArray("POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n") << 2 << 501
                                 << qint64(0);
        QTest::newRow("two lengths") << ok + "Content-Length: 13\r\n\r\n" << 2 << 400 << qint64(0);
        QTest::newRow("same length twice") << ok + "Content-Length: 12\r\n\r\n{\"op\":\"xyz\"}" << 1 << 0 << qint64(12);
        QTest::newRow("signed length") << QByteArray("POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 2 << 400
                                       << qint64(0);
        QTest::newRow("huge length") << QByteArray("POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n")
                                     << 2 << 413 << qint64(0);
        QTest::newRow("no version") << QByteArray("POST /a\r\n\r\n") << 2 << 400 << qint64(0);
        QTest::newRow("other version") << QByteArray("POST /a HTTP/2.0\r\n\r\n") << 2 << 505 << qint64(0);
        QTest::newRow("header without colon") << QByteArray("POST /a HTTP/1.1\r\nbroken\r\n\r\n") << 2 << 400
                                              << qint64(0);
    }
    void headParser()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, state);
        QFETCH(int, status);
        QFETCH(qint64, length);
        const HttpHeadParser::Result result = HttpHeadParser::parse(bytes, HttpLimits());
        QCOMPARE(static_cast<int>(result.state), state);
        QCOMPARE(result.status, status);
        if (result.state == HttpHeadParser::State::Complete) {
            QCOMPARE(result.head.contentLength, length);
            QCOMPARE(bytes.mid(result.consumed).size(), length);
        }
    }

    // Eight callers announcing 100 MB each are answered from their headers alone: no key, a
    // wrong key, or a right key with a body beyond the cap. The server's memory stays small
    // and a branch's call still goes through afterwards.
    void hugeBodiesRefusedUnread()
    {
        QTemporaryDir dir;
        ServerProcess server(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("c.db")), writeKeysFile(dir, 2));
        const qint64 before = residentKb(server.pid());
        QVERIFY(before > 0);
        constexpr qint64 Huge = 100 * 1024 * 1024;
        const struct
        {
            int branch;
            QString key;
            int status;
        } callers[] = {
            {-1, QString(), 401},
            {1, QString(), 401},
            {1, QStringLiteral("secret-key-guessed"), 401},
            {0, ChainShop::keyOf(1), 401},
            {7, ChainShop::keyOf(1), 401},
            {1, ChainShop::keyOf(1), 413},
            {0, ChainShop::keyOf(0), 413},
            {1, ChainShop::keyOf(1), 413},
        };
        QElapsedTimer clock;
        clock.start();
        for (const auto& caller : callers) {
            qint64 sent = 0;
            QCOMPARE(floodAfter(head(caller.branch, caller.key, Huge), Huge, server.port(), &sent), caller.status);
            QVERIFY2(sent < Huge / 4, qPrintable(QString::number(sent)));
        }
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        const qint64 after = residentKb(server.pid());
        QVERIFY2(after - before < 32 * 1024, qPrintable(QStringLiteral("%1 KB -> %2 KB").arg(before).arg(after)));

        ServerAddress address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = server.port();
        const QJsonObject hello = ServerClient(address, 1, ChainShop::keyOf(1), 10000)
                                      .call(QStringLiteral("SelProvider"), {{QStringLiteral("op"), "hello"}});
        QCOMPARE(hello.value(QStringLiteral("branch")).toInt(), 1);
    }

    // Connections that trickle a byte at a time, or say nothing, are closed when their time is
    // up, while a branch's replication pass beside them goes through.
    void slowClientsCutOffWhileABranchIsServed()
    {
        Chain chain(QStringLiteral("sqlite"), 2,
                    {QStringLiteral("--head-timeout"), QStringLiteral("1"), QStringLiteral("--body-timeout"),
                     QStringLiteral("1")});
        const QByteArray slowHead = head(1, ChainShop::keyOf(1), 10);
        const QByteArray slowBody = head(1, ChainShop::keyOf(1), 1000) + QByteArray(1000, ' ');
        struct Trickler
        {
            std::unique_ptr<QTcpSocket> socket;
            QByteArray bytes;
            int sent = 0;
        };
        std::vector<Trickler> tricklers;
        tricklers.push_back({connectFrom(QStringLiteral("127.0.0.2"), chain.port()), slowHead});
        tricklers.push_back({connectFrom(QStringLiteral("127.0.0.2"), chain.port()), slowBody});
        tricklers.push_back({connectFrom(QStringLiteral("127.0.0.2"), chain.port()), QByteArray()});
        // The body trickler's head arrives whole; then its body comes a byte at a time.
        tricklers[1].socket->write(slowBody.left(slowBody.size() - 1000));
        tricklers[1].sent = static_cast<int>(slowBody.size() - 1000);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&tricklers]() {
            for (Trickler& t : tricklers)
                if (t.sent < t.bytes.size() && t.socket->state() == QAbstractSocket::ConnectedState)
                    t.socket->write(t.bytes.mid(t.sent++, 1));
        });
        tick.start(100);
        QElapsedTimer clock;
        clock.start();

        ChangeMarks::insert(chain.shop(1).db(), QStringLiteral("DW_TAB"), {QStringLiteral("BH"), QStringLiteral("MC")},
                            {77, QStringLiteral("慢连接旁的单位")});
        QVERIFY(chain.shop(1).sync().uploaded >= 1);
        QCOMPARE(chain.centralCount(QStringLiteral("DW_TAB"), QStringLiteral("BH = 77")), 1);

        // Each would take from 20 s to 100 s at its pace; each is gone within a few.
        for (Trickler& t : tricklers)
            QTRY_COMPARE_WITH_TIMEOUT(t.socket->state(), QAbstractSocket::UnconnectedState, 8000);
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(tricklers[0].sent < tricklers[0].bytes.size());
        QVERIFY(tricklers[1].sent < tricklers[1].bytes.size());
        // The two that began a request are told why; the idle one is just closed.
        QVERIFY(tricklers[0].socket->readAll().startsWith("HTTP/1.1 408"));
        QVERIFY(tricklers[1].socket->readAll().startsWith("HTTP/1.1 408"));
        QVERIFY(tricklers[2].socket->readAll().isEmpty());
    }

    // Over TLS the handshake counts against the time for the headers: a caller that opens the
    // connection and never starts it is closed like any other silent one.
    void silentTlsCallerCutOff()
    {
        QTemporaryDir dir;
        const QString fixtures = QStringLiteral(RETAIL_FIXTURES);
        ServerProcess server(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("c.db")), writeKeysFile(dir, 1),
                             {QStringLiteral("--cert"), fixtures + QStringLiteral("/test-server.pem"),
                              QStringLiteral("--key"), fixtures + QStringLiteral("/test-server.key"),
                              QStringLiteral("--head-timeout"), QStringLiteral("1")});
        auto silent = connectFrom(QStringLiteral("127.0.0.2"), server.port());
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(silent->state(), QAbstractSocket::UnconnectedState, 5000);
        QVERIFY(clock.elapsed() >= 500);
    }

    // Beyond the cap from one address, or in all, a connection is turned away at once; the
    // connections already held are served, and another address gets in when there is room.
    void connectionsCapped()
    {
        QTemporaryDir dir;
        ServerProcess server(QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("c.db")), writeKeysFile(dir, 2),
                             {QStringLiteral("--max-per-address"), QStringLiteral("3"),
                              QStringLiteral("--max-connections"), QStringLiteral("5")});
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 3; ++i)
            held.push_back(connectFrom(QStringLiteral("127.0.0.2"), server.port()));
        auto overAddress = connectFrom(QStringLiteral("127.0.0.2"), server.port());
        QCOMPARE(readAnswer(*overAddress), 503);
        QTRY_COMPARE(overAddress->state(), QAbstractSocket::UnconnectedState);

        for (int i = 0; i < 2; ++i)
            held.push_back(connectFrom(QStringLiteral("127.0.0.3"), server.port()));
        auto overTotal = connectFrom(QStringLiteral("127.0.0.4"), server.port());
        QCOMPARE(readAnswer(*overTotal), 503);

        // A held connection answers, twice over the same connection.
        const QByteArray hello = "{\"op\":\"hello\"}";
        for (int i = 0; i < 2; ++i) {
            held.front()->write(head(1, ChainShop::keyOf(1), hello.size()) + hello);
            QByteArray body;
            QCOMPARE(readAnswer(*held.front(), &body), 200);
            QVERIFY(body.contains("\"ok\":true"));
        }

        // One leaves; a branch from its own address is served in its place.
        held.back()->disconnectFromHost();
        held.pop_back();
        ServerAddress address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = server.port();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]() {
                try {
                    ServerClient(address, 0, ChainShop::keyOf(0), 5000)
                        .call(QStringLiteral("SelProvider"), {{QStringLiteral("op"), "hello"}});
                    return true;
                } catch (const NetworkError&) {
                    return false;
                }
            }(),
            5000);
    }
};

QTEST_GUILESS_MAIN(TestHttpFront)
#include "tst_httpfront.moc"
