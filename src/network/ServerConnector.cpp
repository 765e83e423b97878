/*
 * Gathers what a shop needs to reach its server: the network settings, the hosts registered in
 * SERVER_INFO, and the replication interval. connect tries those hosts in order with a hello call
 * and returns the first address that answers, or the last failure's reason. registerHost adds a
 * host row with a new number from the sequence.
 */
#include "network/ServerConnector.h"

#include "common/LocalSettings.h"
#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/Parameters.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "replication/WireFields.h"

#include <QFile>
#include <QJsonObject>
#include <QSqlQuery>

namespace ServerConnector {

Settings settings()
{
    Settings s;
    s.branchKey = LocalSettings::value(QStringLiteral("network/branchKey")).toString();
    s.hostSuffix = LocalSettings::value(QStringLiteral("network/hostSuffix")).toString();
    s.tls = LocalSettings::value(QStringLiteral("network/tls"), false).toBool();
    s.caFile = LocalSettings::value(QStringLiteral("network/caFile")).toString();
    // The setting is in seconds: 45 gives 45000 ms, while zero, a negative number or text that
    // does not convert falls back to 30 s.
    s.timeoutMs = LocalSettings::value(QStringLiteral("network/timeoutSeconds"), 30).toInt() * 1000;
    if (s.timeoutMs <= 0)
        s.timeoutMs = 30000;
    return s;
}

QStringList knownHosts(const QSqlDatabase& db)
{
    QStringList hosts;
    // Rows come in rowid order, so connect tries hosts in the order they were registered.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT HOST FROM SERVER_INFO ORDER BY rowid"));
    while (q.next())
        hosts << q.value(0).toString();
    return hosts;
}

QString failureMessage(const NetworkError& error)
{
    return error.kind() == NetworkError::Kind::Network ? QStringLiteral("网络连接失败!")
                                                       : QStringLiteral("连接收银服务器失败!");
}

ServerClient clientFor(const ServerAddress& address, int branch, const Settings& settings)
{
    ServerAddress a = address;
    a.tls = settings.tls;
    ServerClient client(a, branch, settings.branchKey, settings.timeoutMs);
    // A file holding no certificates gives an empty list, which leaves the default CA set
    // unchanged.
    if (!settings.caFile.isEmpty())
        client.setCaCertificates(QSslCertificate::fromPath(settings.caFile));
    return client;
}

Connection connect(const QStringList& hosts, int branch, const Settings& settings,
                   const std::function<void(const QString&)>& onFailure)
{
    Connection result;
    // The first host that answers wins; each failure overwrites reason, so it holds the last
    // host's reason, and onFailure hears a short message per host.
    for (const QString& host : hosts) {
        ServerAddress address;
        if (!ServerAddress::parse(host, &address)) {
            result.reason = QStringLiteral("服务器地址“%1”不对").arg(host);
            if (onFailure)
                onFailure(QStringLiteral("网络连接失败!"));
            continue;
        }
        try {
            // The probing client and its thread end here; the caller gets only the address and
            // builds its own client.
            clientFor(address, branch, settings)
                .call(QStringLiteral("SelProvider"), QJsonObject{{WireFields::Op, WireFields::OpHello}});
            result.address = address;
            result.address->tls = settings.tls;
            return result;
        } catch (const NetworkError& e) {
            result.reason = e.text();
            if (onFailure)
                onFailure(failureMessage(e));
        }
    }
    // With no hosts, address stays empty and reason says so.
    if (hosts.isEmpty())
        result.reason = QStringLiteral("没有登记服务器");
    return result;
}

QString registerHost(const QSqlDatabase& db, const QString& typed, const QString& suffix)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        throw UserError(QStringLiteral("请输入服务器名"));
    const QString host = name + suffix;
    Transaction tx(db);
    // The number is taken inside the same transaction as the insert, so both commit together.
    const QVariant number = Sequences::takePlain(Sequences::Servers, db);
    if (number.isNull())
        throw UserError(QStringLiteral("编号表缺少服务器编号(12)"));
    // IP is empty text, not null: it is never used, but a row must not stop a pass.
    ChangeMarks::insert(db, QStringLiteral("SERVER_INFO"),
                        {QStringLiteral("BH"), QStringLiteral("HOST"), QStringLiteral("IP")},
                        {number, host, QStringLiteral("")});
    tx.commit();
    return host;
}

std::optional<int> replicationMinutes(const QSqlDatabase& db)
{
    bool ok = false;
    // The value is read as text, trimmed and converted: "5" gives 5, while "", "0", "-3" or "abc"
    // give no interval.
    const int minutes = Parameters::value(Parameters::ReplicationMinutes, 1, db).toString().trimmed().toInt(&ok);
    if (!ok || minutes <= 0)
        return std::nullopt;
    return minutes;
}

} // namespace ServerConnector
