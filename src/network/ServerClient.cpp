/*
 * Sends a client's JSON calls as HTTP POSTs from a worker thread that owns the network manager,
 * and turns each reply into an answer object or a NetworkError. start builds the request and posts
 * it to that thread with a shared CallState. The reply's finished handler fills the state's
 * outcome under its mutex and wakes the caller, and finish waits in a local event loop until then
 * and classifies the outcome. The session ticket of each successful TLS reply is kept for the next
 * request, and dropping an unfinished Pending abandons its call.
 */
#include "network/ServerClient.h"

#include "replication/WireFields.h"
#include "replication/WireValues.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSemaphore>
#include <QThread>
#include <mutex>

namespace {

// The CA certificates are added to the default ones, not put in their place; an empty list leaves
// the defaults as they are.
QSslConfiguration tlsSettings(const QList<QSslCertificate>& ca)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!ca.isEmpty())
        ssl.addCaCertificates(ca);
    // Keep the session ticket, so that a connection made after the server closed an idle one
    // resumes the session instead of a full handshake.
    ssl.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    return ssl;
}

} // namespace

// What came back for one call, as the network manager told it.
struct CallOutcome
{
    QByteArray data;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QString errorText;
    QByteArray sessionTicket;
};

// One call between its caller and the client's thread. The reply is touched on the client's
// thread only; the rest under the mutex.
struct CallState
{
    std::mutex mutex;
    bool done = false;
    CallOutcome outcome;
    QEventLoop* waiting = nullptr; // the caller's loop while it waits
    QNetworkReply* reply = nullptr;
    bool abandoned = false;
};

// The thread a client's calls travel on, with its network manager. Its own event loop feeds
// a request's body to the connection, so the body goes out while the caller is busy.
class CallThread : public QThread
{
public:
    CallThread()
    {
        // The constructor blocks on the semaphore until run() has made the manager, so post and
        // abandon never see a null m_manager.
        start();
        m_ready.acquire();
    }
    ~CallThread() override
    {
        quit();
        wait();
    }
    CallThread(const CallThread&) = delete;
    CallThread& operator=(const CallThread&) = delete;

    void post(const QNetworkRequest& request, const QByteArray& body, const std::shared_ptr<CallState>& state,
              bool tls)
    {
        // The lambda runs on the call thread, where the manager lives; the state is held by shared
        // pointer, so it outlives a Pending dropped meanwhile.
        QMetaObject::invokeMethod(
            m_manager,
            [manager = m_manager, request, body, state, tls] {
                {
                    const std::lock_guard<std::mutex> lock(state->mutex);
                    // A call abandoned before it reached this thread is never sent.
                    if (state->abandoned)
                        return;
                }
                QNetworkReply* reply = manager->post(request, body);
                state->reply = reply;
                QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, tls] {
                    CallOutcome outcome;
                    outcome.data = reply->readAll();
                    outcome.error = reply->error();
                    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                    outcome.errorText = reply->errorString();
                    if (tls && outcome.error == QNetworkReply::NoError)
                        outcome.sessionTicket = reply->sslConfiguration().sessionTicket();
                    // state->reply is written and read only on the call thread, so the abort
                    // queued by abandon sees either the live reply or null, with no lock.
                    state->reply = nullptr;
                    reply->deleteLater();
                    const std::lock_guard<std::mutex> lock(state->mutex);
                    state->outcome = std::move(outcome);
                    state->done = true;
                    // The quit is queued to the caller's thread, where the loop lives, and is
                    // delivered by that loop's own exec; the caller's while rechecks done under
                    // the lock in any case.
                    if (state->waiting)
                        QMetaObject::invokeMethod(state->waiting, &QEventLoop::quit, Qt::QueuedConnection);
                });
            },
            Qt::QueuedConnection);
    }

    void abandon(const std::shared_ptr<CallState>& state)
    {
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            // A finished call needs nothing; otherwise the flag stops a request not yet posted,
            // and the queued abort stops one already sent.
            if (state->done)
                return;
            state->abandoned = true;
        }
        QMetaObject::invokeMethod(
            m_manager,
            [state] {
                // Aborting emits finished, so the handler above still records the outcome and
                // deletes the reply.
                if (state->reply)
                    state->reply->abort();
            },
            Qt::QueuedConnection);
    }

protected:
    void run() override
    {
        // The manager lives on this thread's stack while exec runs; the destructor's quit and wait
        // end it.
        QNetworkAccessManager manager;
        m_manager = &manager;
        m_ready.release();
        exec();
        // Replies still open go with the manager.
        m_manager = nullptr;
    }

private:
    QSemaphore m_ready;
    QNetworkAccessManager* m_manager = nullptr;
};

ServerClient::ServerClient(const ServerAddress& address, int branch, const QString& key, int timeoutMs)
    : m_address(address), m_branch(branch), m_key(key), m_timeoutMs(timeoutMs), m_ssl(tlsSettings({}))
{
}

// A copy takes the settings but neither the thread nor the kept session ticket; it makes its own
// thread at its first call.
ServerClient::ServerClient(const ServerClient& other)
    : m_address(other.m_address), m_branch(other.m_branch), m_key(other.m_key), m_timeoutMs(other.m_timeoutMs),
      m_ca(other.m_ca), m_observer(other.m_observer), m_ssl(tlsSettings(other.m_ca))
{
}

ServerClient& ServerClient::operator=(const ServerClient& other)
{
    if (this != &other) {
        // This drops only the client's share of the thread; Pendings still holding theirs keep it
        // running until they go.
        m_thread.reset();
        m_address = other.m_address;
        m_branch = other.m_branch;
        m_key = other.m_key;
        m_timeoutMs = other.m_timeoutMs;
        m_ca = other.m_ca;
        m_observer = other.m_observer;
        m_ssl = tlsSettings(m_ca);
    }
    return *this;
}

ServerClient::~ServerClient() = default;

void ServerClient::setCaCertificates(const QList<QSslCertificate>& certificates)
{
    m_ca = certificates;
    // Rebuilding the settings also drops any session ticket kept so far.
    m_ssl = tlsSettings(m_ca);
}

ServerClient::Pending::~Pending()
{
    if (m_state && m_thread)
        m_thread->abandon(m_state);
}

QJsonObject ServerClient::call(const QString& provider, const QJsonObject& body) const
{
    const std::unique_ptr<Pending> pending = start(provider, body);
    return finish(*pending);
}

std::unique_ptr<ServerClient::Pending> ServerClient::start(const QString& provider, const QJsonObject& body) const
{
    return start(provider, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

std::unique_ptr<ServerClient::Pending> ServerClient::start(const QString& provider, const QByteArray& bytes) const
{
    QNetworkRequest request(m_address.providerUrl(provider));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader(WireValues::BranchHeader, QByteArray::number(m_branch));
    request.setRawHeader(WireValues::KeyHeader, m_key.toUtf8());
    // The transfer is aborted when no data moves for that long, which finish reports as a Network
    // error.
    request.setTransferTimeout(m_timeoutMs);
    if (m_address.tls)
        request.setSslConfiguration(m_ssl);
    // The observer runs on the caller's thread, before the request is queued.
    if (m_observer)
        m_observer(provider, bytes);
    if (!m_thread)
        m_thread = std::make_shared<CallThread>();
    std::unique_ptr<Pending> pending(new Pending);
    pending->m_state = std::make_shared<CallState>();
    pending->m_thread = m_thread;
    // The body size is kept for the message of a TooLarge error.
    pending->m_bytes = bytes.size();
    m_thread->post(request, bytes, pending->m_state, m_address.tls);
    return pending;
}

QJsonObject ServerClient::finish(Pending& pending) const
{
    CallState& state = *pending.m_state;
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        if (!state.done) {
            QEventLoop loop;
            state.waiting = &loop;
            while (!state.done) {
                lock.unlock();
                // User input is left out, so clicks are not handled while the caller waits; other
                // events still run.
                loop.exec(QEventLoop::ExcludeUserInputEvents);
                lock.lock();
            }
            state.waiting = nullptr;
        }
    }
    // done is set, so the call thread no longer touches the state; resetting m_state makes the
    // Pending's destructor skip abandon.
    const CallOutcome outcome = std::move(state.outcome);
    pending.m_state.reset();
    if (!outcome.sessionTicket.isEmpty())
        m_ssl.setSessionTicket(outcome.sessionTicket);

    const QNetworkReply::NetworkError error = outcome.error;
    const int status = outcome.status;
    const QString& errorText = outcome.errorText;
    const QJsonObject answer = QJsonDocument::fromJson(outcome.data).object();
    // 413 is checked first so that it gets its own kind; a 1500000-byte body refused this way
    // names that size in the message.
    if (status == 413)
        throw NetworkError(NetworkError::Kind::TooLarge,
                           QStringLiteral("服务器 %1 拒收过大的请求（%2 字节）").arg(m_address.text()).arg(pending.m_bytes));
    // An HTTP status of 400 or more, or an error that still came with a status, is Refused with
    // the server's own error text when its JSON has one: a 500 without JSON gives the generic
    // message with 500.
    if (status >= 400 || (error != QNetworkReply::NoError && status > 0)) {
        QString text = answer.value(WireFields::Error).toString();
        if (text.isEmpty())
            text = QStringLiteral("服务器拒绝请求（%1）").arg(status);
        throw NetworkError(NetworkError::Kind::Refused, text);
    }
    // Status 0 means no HTTP answer came; a refused connection means nothing listens there, and
    // any other failure, a timeout included, is Network.
    if (error == QNetworkReply::ConnectionRefusedError)
        throw NetworkError(NetworkError::Kind::Unreachable,
                           QStringLiteral("服务器 %1 没有应答：%2").arg(m_address.text(), errorText));
    if (error != QNetworkReply::NoError)
        throw NetworkError(NetworkError::Kind::Network,
                           QStringLiteral("与服务器 %1 的连接失败：%2").arg(m_address.text(), errorText));
    // A body that is not a JSON object gives an empty object here, so a 2xx answer without Ok true
    // is Refused as well.
    if (!answer.value(WireFields::Ok).toBool())
        throw NetworkError(NetworkError::Kind::Refused,
                           QStringLiteral("服务器 %1 的应答无法识别").arg(m_address.text()));
    return answer;
}
