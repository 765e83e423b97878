#pragma once

#include "server/BranchKeys.h"
#include "server/HttpFront.h"
#include "server/ProviderRegistry.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>

class QSslCertificate;
class QSslKey;

// The chain's server: HTTP (or HTTPS) POST of JSON to /VAVurIdarect.VAVurIdar/<Provider>.
// The branch and its key travel in the request's headers and are checked before any of the
// body is read; a checked call runs its provider inside one transaction on the central
// database.
class RetailServer : public QObject
{
    Q_OBJECT

public:
    RetailServer(const QString& connection, BranchKeys keys, const HttpLimits& limits = HttpLimits(),
                 QObject* parent = nullptr);
    ~RetailServer() override;

    void setTls(const QSslCertificate& certificate, const QSslKey& key);
    // The port listened on (the one given, or the one chosen for 0); 0 on failure.
    quint16 listen(const QHostAddress& address, quint16 port);

    // Whether a request may send its body: a refusal for a wrong path, method, branch or key,
    // or an unknown provider.
    std::optional<HttpAnswer> screen(const HttpHead& head) const;
    // One screened call of a branch: the answer and its HTTP status.
    QJsonObject handle(const QString& provider, int branch, const QByteArray& body, int* status);

private:
    QString m_connection;
    BranchKeys m_keys;
    ProviderRegistry m_registry;
    HttpFront m_front;
};
