#pragma once

#include "network/ServerAddress.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

// A failed call to the server. Unreachable means no server answered at that address (the
// connection was refused); Network a socket failure or a timeout; Refused that the server
// answered with a refusal (a bad key, a row of another branch, a bad request), whose text
// the server gave; TooLarge that the server refused the request's body as larger than it
// takes (a smaller call may pass).
class NetworkError : public std::runtime_error
{
public:
    enum class Kind { Unreachable, Network, Refused, TooLarge };

    NetworkError(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text) {}
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

class CallThread;
struct CallState;

// One shop's calls to the server: POST of a JSON object to a provider, which always carries
// the branch number and its key. Synchronous with a timeout for the caller (it runs an event
// loop of its own while it waits), for a worker thread or a program without windows. Never
// logs the key.
//
// The calls travel on a thread of the client's own, made at its first call, with one network
// manager, so that all its calls share one keep-alive connection (and its TLS session)
// instead of connecting anew for every call, and a started call goes out at once while its
// caller does other work. A copy starts with a thread of its own.
class ServerClient
{
public:
    ServerClient(const ServerAddress& address, int branch, const QString& key, int timeoutMs = 30000);
    ServerClient(const ServerClient& other);
    ServerClient& operator=(const ServerClient& other);
    ~ServerClient();

    void setCaCertificates(const QList<QSslCertificate>& certificates);
    const ServerAddress& address() const { return m_address; }
    int branch() const { return m_branch; }

    // The answer's JSON object; throws NetworkError.
    QJsonObject call(const QString& provider, const QJsonObject& body) const;

    // A call on its way: started, its answer not yet taken. Dropping it abandons the call
    // (the server may or may not have done it, as after a lost answer). It must not outlive
    // its client.
    class Pending
    {
    public:
        ~Pending();
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;

    private:
        friend class ServerClient;
        Pending() = default;
        std::shared_ptr<CallState> m_state;
        std::shared_ptr<CallThread> m_thread;
        qsizetype m_bytes = 0;
    };
    // Sends a call and returns at once: the request travels while the caller works.
    std::unique_ptr<Pending> start(const QString& provider, const QJsonObject& body) const;
    // The same with the body already written as a JSON object's text.
    std::unique_ptr<Pending> start(const QString& provider, const QByteArray& body) const;
    // Waits for a started call's answer; as call().
    QJsonObject finish(Pending& pending) const;

    // Told of every call's provider and body as sent (the network benchmark records a pass).
    using CallObserver = std::function<void(const QString& provider, const QByteArray& body)>;
    void setCallObserver(CallObserver observer) { m_observer = std::move(observer); }

private:
    ServerAddress m_address;
    int m_branch;
    QString m_key;
    int m_timeoutMs;
    QList<QSslCertificate> m_ca;
    CallObserver m_observer;
    mutable std::shared_ptr<CallThread> m_thread;
    // The TLS settings of the next call: the CA certificates and the session ticket of the
    // last handshake, so that a new connection resumes the session.
    mutable QSslConfiguration m_ssl;
};
