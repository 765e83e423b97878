/*
 * Builds the test chain the network tests run against: a central database (a SQLite file or a
 * fresh PostgreSQL scratch database), a retail-server child process on a loopback port that reads
 * a keys file, and one shop database per branch aimed at that port. Chain's constructor runs these
 * steps in order: it picks the central URL, writes keys for branches 0..n-1, starts the server
 * (blocking until the server prints its port), creates the shops, and finally opens its own
 * central connection for checks. Connection names come from one process-wide counter, so no two
 * fixtures share a name. Teardown runs in reverse.
 */
#include "network/ChainFixture.h"

#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "server/CentralDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <atomic>

namespace {

// Process-wide source of unique connection-name suffixes. It is atomic so concurrent callers still
// get distinct values, and the first call returns 1.
int nextNumber()
{
    static std::atomic<int> n{0};
    return ++n;
}

} // namespace

// An empty result means RETAIL_TEST_PG is unset, and addEngines then leaves the PostgreSQL rows
// out.
QString PgScratch::adminUrl()
{
    return QString::fromLocal8Bit(qgetenv("RETAIL_TEST_PG"));
}

PgScratch::PgScratch()
{
    // Id128 gives 32 hex digits with no braces or dashes, so with the t_ prefix the name is a
    // plain identifier that can go unquoted into CREATE DATABASE and DROP DATABASE.
    m_name = QStringLiteral("t_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString admin = QStringLiteral("pg-admin");
    CentralDatabase::open(adminUrl(), admin);
    Sql::execRaw(QSqlDatabase::database(admin, false), QStringLiteral("CREATE DATABASE ") + m_name);
    CentralDatabase::close(admin);
    // The scratch URL is the admin URL with only its path replaced by the new database name, so
    // host, port and credentials carry over.
    QUrl url(adminUrl());
    url.setPath(QLatin1Char('/') + m_name);
    m_url = url.toString();
}

PgScratch::~PgScratch()
{
    const QString admin = QStringLiteral("pg-admin");
    try {
        CentralDatabase::open(adminUrl(), admin);
        // Errors from opening or dropping are swallowed because a throwing destructor would end
        // the process, and IF EXISTS also tolerates a database that is already gone.
        Sql::execRaw(QSqlDatabase::database(admin, false), QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
    } catch (const DbError&) {
    }
    // This runs outside the try, so the admin connection is closed whether or not the drop
    // succeeded.
    CentralDatabase::close(admin);
}

ServerProcess::ServerProcess(const QString& dbUrl, const QString& keysFile, const QStringList& extraArguments,
                             bool waitForListening)
{
    m_process.setProgram(QStringLiteral(RETAIL_SERVER_PROGRAM));
    // Port 0 lets the system pick a free port, which the server reports on stdout for
    // waitForListening to parse. extraArguments come after the usual ones.
    m_process.setArguments(QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                       QStringLiteral("--db"), dbUrl, QStringLiteral("--keys"), keysFile} +
                           extraArguments);
    // Separate channels keep the port line on stdout apart from stderr, which only feeds the fatal
    // messages.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        qFatal("retail-server did not start");
    if (waitForListening)
        this->waitForListening();
}

void ServerProcess::waitForListening()
{
    QByteArray line;
    // Output is accumulated until a whole line has arrived, since one read can return part of it.
    // Each wait allows 20 seconds.
    while (!line.contains('\n')) {
        if (!m_process.waitForReadyRead(20000))
            qFatal("retail-server did not listen: %s", m_process.readAllStandardError().constData());
        line += m_process.readAllStandardOutput();
    }
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(":(\\d+)\\s*$")).match(QString::fromUtf8(line).trimmed());
    m_port = match.captured(1).toInt();
    if (m_port <= 0)
        qFatal("retail-server said: %s", line.constData());
}

ServerProcess::~ServerProcess()
{
    stop();
}

void ServerProcess::stop()
{
    // A process that is not running is left alone, so the destructor can call stop() again after
    // an explicit stop.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The process is asked to terminate first and only killed if it has not finished within 10
    // seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

ChainShop::ChainShop(int branch, int port) : m_branch(branch), m_port(port)
{
    // Each shop gets its own temporary folder and a unique connection name, so several shops can
    // be open in one test process.
    m_connection = QStringLiteral("shop-%1").arg(nextNumber());
    ShopDatabase::open(ShopDatabase::databasePath(m_dir.path()), ShopDatabase::OpenMode::CreateIfMissing, m_connection);
    // Every DNSZ_TAB row gets this branch number and a name built from it.
    Sql::exec(db(), QStringLiteral("UPDATE DNSZ_TAB SET QYBH = ?, MC = ?"),
              {branch, QStringLiteral("分店%1").arg(branch)});
}

ChainShop::~ChainShop()
{
    // Cached statements for this connection are cleared before the connection closes, so none is
    // left referring to it.
    StatementCache::of(m_connection).clear();
    ShopDatabase::close(m_connection);
}

QSqlDatabase ChainShop::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

ServerClient ChainShop::client() const
{
    ServerAddress address;
    address.host = QStringLiteral("127.0.0.1");
    address.port = m_port;
    // The client uses keyOf(m_branch), the same key writeKeysFile gave the server for this branch.
    return ServerClient(address, m_branch, keyOf(m_branch), 20000);
}

Replicator::Report ChainShop::sync(std::function<void(const QString&, bool)> hook)
{
    const ServerClient c = client();
    Replicator replicator(db(), c, 50);
    // Each remote call of the pass is reported to the hook, if one is given.
    replicator.setCallHook(std::move(hook));
    return replicator.runPass();
}

int ChainShop::count(const QString& table, const QString& where, const QVariantList& binds) const
{
    // where is pasted after WHERE and binds fill its placeholders. An empty where counts every
    // row.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                      (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                  binds)
        .toInt();
}

QVariant ChainShop::scalar(const QString& sql, const QVariantList& binds) const
{
    return Sql::scalar(db(), sql, binds);
}

Chain::Chain(const QString& engine, int shops, const QStringList& serverArguments)
{
    // Any engine name other than "postgresql" gets a SQLite file, central.db, in the chain's
    // temporary folder.
    if (engine == QLatin1String("postgresql")) {
        m_pg = std::make_unique<PgScratch>();
        m_url = m_pg->url();
    } else {
        m_url = QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("central.db"));
    }
    const QString keys = writeKeysFile(m_dir, shops);
    m_server = std::make_unique<ServerProcess>(m_url, keys, serverArguments);
    // Shops are built after the server so they get the port it reported. Branch i matches the i-th
    // line of the keys file.
    for (int i = 0; i < shops; ++i)
        m_shops.push_back(std::make_unique<ChainShop>(i, m_server->port()));
    m_centralConnection = QStringLiteral("central-%1").arg(nextNumber());
    CentralDatabase::open(m_url, m_centralConnection);
}

Chain::~Chain()
{
    // The explicit order closes the central connection, which is known only by name, after the
    // shops and before the server stops and the scratch database is dropped.
    m_shops.clear();
    StatementCache::of(m_centralConnection).clear();
    CentralDatabase::close(m_centralConnection);
    m_server.reset();
    m_pg.reset();
}

QSqlDatabase Chain::central() const
{
    return QSqlDatabase::database(m_centralConnection, false);
}

int Chain::centralCount(const QString& table, const QString& where, const QVariantList& binds) const
{
    return Sql::scalar(central(),
                       QStringLiteral("SELECT COUNT(*) FROM ") + table +
                           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                       binds)
        .toInt();
}

QString writeKeysFile(const QTemporaryDir& dir, int shops)
{
    // The file holds a header line, then one "branch key" line per branch 0..shops-1.
    const QString keys = dir.filePath(QStringLiteral("keys.txt"));
    QFile file(keys);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the keys file");
    file.write("# branch key\n");
    for (int i = 0; i < shops; ++i)
        file.write(QStringLiteral("%1 %2\n").arg(i).arg(ChainShop::keyOf(i)).toUtf8());
    return keys;
}

void addEngines()
{
    // The sqlite row is always added. Every test whose _data function calls this runs once per
    // row.
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    if (!PgScratch::adminUrl().isEmpty())
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    else
        qWarning("RETAIL_TEST_PG is not set: the PostgreSQL rows are left out (scripts/test.sh sets it)");
}
