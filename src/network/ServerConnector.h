#pragma once

#include "network/ServerAddress.h"
#include "network/ServerClient.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>

// Reaching the chain's server: this till's network settings (<home>/retail-pos.ini,
// [network]), the hosts the shop knows (SERVER_INFO), trying them in order, registering a
// host, and the replication interval.
namespace ServerConnector {

struct Settings
{
    QString branchKey;  // [network] branchKey; never shown or logged
    QString hostSuffix; // [network] hostSuffix, appended to a registered name
    bool tls = false;   // [network] tls: HTTPS
    QString caFile;     // [network] caFile: the certificate that signed the server's
    int timeoutMs = 30000;
};
Settings settings();

// SELECT HOST FROM SERVER_INFO, in the table's order.
QStringList knownHosts(const QSqlDatabase& db);

// The message a person sees for a host that could not be reached.
QString failureMessage(const NetworkError& error);

struct Connection
{
    std::optional<ServerAddress> address; // the first host that answered, when any did
    QString reason;                       // why the last host failed
};

// Tries each host in order with an authenticated greeting; onFailure gets the message of
// every host that fails (the next is then tried).
Connection connect(const QStringList& hosts, int branch, const Settings& settings,
                   const std::function<void(const QString& message)>& onFailure = {});

ServerClient clientFor(const ServerAddress& address, int branch, const Settings& settings);

// Registers typed + suffix as a new SERVER_INFO row under the next number of sequence 12,
// marked for upload; returns the host name. Throws UserError for an empty name, DbError.
QString registerHost(const QSqlDatabase& db, const QString& typed, const QString& suffix);

// Parameter 19: minutes between passes, a positive whole number; nothing otherwise.
std::optional<int> replicationMinutes(const QSqlDatabase& db);

} // namespace ServerConnector
