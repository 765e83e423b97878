#pragma once

#include "server/BranchKeys.h"
#include "server/ProviderRegistry.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QSslCertificate;
class QSslKey;

// The chain's server: HTTP (or HTTPS) POST of JSON to /VAVurIdarect.VAVurIdar/<Provider>.
// Each call is checked against the branch keys before anything else, then runs its
// provider inside one transaction on the central database.
class RetailServer : public QObject
{
    Q_OBJECT

public:
    RetailServer(const QString& connection, BranchKeys keys, QObject* parent = nullptr);
    ~RetailServer() override;

    void setTls(const QSslCertificate& certificate, const QSslKey& key);
    // The port listened on (the one given, or the one chosen for 0); 0 on failure.
    quint16 listen(const QHostAddress& address, quint16 port);

    // One call: the answer and its HTTP status. Public for the tests of the rules.
    QJsonObject handle(const QString& provider, const QByteArray& body, int* status);

private:
    QString m_connection;
    BranchKeys m_keys;
    ProviderRegistry m_registry;
    std::unique_ptr<QHttpServer> m_http;
};
