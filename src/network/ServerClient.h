#pragma once

#include "network/ServerAddress.h"

#include <QJsonObject>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <stdexcept>

// A failed call to the server. Unreachable means no server answered at that address (the
// connection was refused); Network a socket failure or a timeout; Refused that the server
// answered with a refusal (a bad key, a row of another branch, a bad request), whose text
// the server gave.
class NetworkError : public std::runtime_error
{
public:
    enum class Kind { Unreachable, Network, Refused };

    NetworkError(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text) {}
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

// One shop's calls to the server: POST of a JSON object to a provider, which always carries
// the branch number and its key. Synchronous with a timeout (it runs an event loop of its
// own), for a worker thread or a program without windows. Never logs the key.
class ServerClient
{
public:
    ServerClient(const ServerAddress& address, int branch, const QString& key, int timeoutMs = 30000);

    void setCaCertificates(const QList<QSslCertificate>& certificates) { m_ca = certificates; }
    const ServerAddress& address() const { return m_address; }
    int branch() const { return m_branch; }

    // The answer's JSON object; throws NetworkError.
    QJsonObject call(const QString& provider, const QJsonObject& body) const;

private:
    ServerAddress m_address;
    int m_branch;
    QString m_key;
    int m_timeoutMs;
    QList<QSslCertificate> m_ca;
};
