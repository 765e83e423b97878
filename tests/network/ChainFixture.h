#pragma once

#include "network/Replicator.h"
#include "network/ServerClient.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// A scratch database on the PostgreSQL that scripts/test.sh starts (RETAIL_TEST_PG names
// its admin URL), made fresh and dropped afterwards.
class PgScratch
{
public:
    static QString adminUrl(); // empty: no PostgreSQL for this run
    PgScratch();
    ~PgScratch();
    QString url() const { return m_url; }

private:
    QString m_name;
    QString m_url;
};

// A real retail-server process on loopback, on SQLite or PostgreSQL.
class ServerProcess
{
public:
    // Starts the server; waits until it listens unless told not to (servers started together).
    ServerProcess(const QString& dbUrl, const QString& keysFile, const QStringList& extraArguments = {},
                  bool waitForListening = true);
    ~ServerProcess();
    void waitForListening();
    int port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    void stop();

private:
    QProcess m_process;
    int m_port = 0;
};

// One shop of a test chain: its own database in a temporary folder, opened under its own
// connection name, with its branch number and key.
class ChainShop
{
public:
    ChainShop(int branch, int port);
    ~ChainShop();

    QSqlDatabase db() const;
    int branch() const { return m_branch; }
    QString home() const { return m_dir.path(); }
    int port() const { return m_port; }
    // Another server process on the same central database.
    void setPort(int port) { m_port = port; }
    ServerClient client() const;
    Replicator::Report sync(std::function<void(const QString&, bool)> hook = {});
    int count(const QString& table, const QString& where = QString(), const QVariantList& binds = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const;

    static QString keyOf(int branch) { return QStringLiteral("secret-key-of-branch-%1").arg(branch); }

private:
    QTemporaryDir m_dir;
    QString m_connection;
    int m_branch;
    int m_port;
};

// A server and shops 0..n-1 (0 is the head office).
class Chain
{
public:
    // serverArguments go to the server after the usual ones (limits, for instance).
    Chain(const QString& engine, int shops, const QStringList& serverArguments = {});
    ~Chain();

    ChainShop& shop(int i) { return *m_shops.at(static_cast<size_t>(i)); }
    int size() const { return static_cast<int>(m_shops.size()); }
    int port() const { return m_server->port(); }
    // The server's own database, for checking what arrived.
    QSqlDatabase central() const;
    int centralCount(const QString& table, const QString& where = QString(), const QVariantList& binds = {}) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PgScratch> m_pg;
    QString m_url;
    std::unique_ptr<ServerProcess> m_server;
    std::vector<std::unique_ptr<ChainShop>> m_shops;
    QString m_centralConnection;
};

// Writes a keys file with the keys of branches 0..shops-1; returns its path.
QString writeKeysFile(const QTemporaryDir& dir, int shops);

// Adds the engines as rows of a _data function; PostgreSQL only when the run has one.
void addEngines();
