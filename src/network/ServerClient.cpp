#include "network/ServerClient.h"

#include "replication/WireValues.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace {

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

ServerClient::ServerClient(const ServerAddress& address, int branch, const QString& key, int timeoutMs)
    : m_address(address), m_branch(branch), m_key(key), m_timeoutMs(timeoutMs), m_ssl(tlsSettings({}))
{
}

ServerClient::ServerClient(const ServerClient& other)
    : m_address(other.m_address), m_branch(other.m_branch), m_key(other.m_key), m_timeoutMs(other.m_timeoutMs),
      m_ca(other.m_ca), m_observer(other.m_observer), m_ssl(tlsSettings(other.m_ca))
{
}

ServerClient& ServerClient::operator=(const ServerClient& other)
{
    if (this != &other) {
        dropManager();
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

ServerClient::~ServerClient()
{
    dropManager();
}

void ServerClient::setCaCertificates(const QList<QSslCertificate>& certificates)
{
    m_ca = certificates;
    m_ssl = tlsSettings(m_ca);
}

void ServerClient::dropManager() const
{
    if (!m_manager)
        return;
    // Deleted where it lives; a manager of a thread that has ended can go at once.
    QThread* home = m_manager->thread();
    if (home == QThread::currentThread() || !home || home->isFinished())
        delete m_manager;
    else
        m_manager->deleteLater();
    m_manager = nullptr;
}

QNetworkAccessManager& ServerClient::manager() const
{
    if (m_manager && m_manager->thread() != QThread::currentThread())
        dropManager();
    if (!m_manager)
        m_manager = new QNetworkAccessManager;
    return *m_manager;
}

ServerClient::Pending::~Pending()
{
    if (!m_reply)
        return;
    if (!m_reply->isFinished())
        m_reply->abort();
    delete m_reply;
}

QJsonObject ServerClient::call(const QString& provider, const QJsonObject& body) const
{
    const std::unique_ptr<Pending> pending = start(provider, body);
    return finish(*pending);
}

std::unique_ptr<ServerClient::Pending> ServerClient::start(const QString& provider, const QJsonObject& body) const
{
    QNetworkRequest request(m_address.providerUrl(provider));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader(WireValues::BranchHeader, QByteArray::number(m_branch));
    request.setRawHeader(WireValues::KeyHeader, m_key.toUtf8());
    request.setTransferTimeout(m_timeoutMs);
    if (m_address.tls)
        request.setSslConfiguration(m_ssl);
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (m_observer)
        m_observer(provider, bytes);
    std::unique_ptr<Pending> pending(new Pending);
    pending->m_bytes = bytes.size();
    pending->m_reply = manager().post(request, bytes);
    // Hands the request to the network thread now, not at the next wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return pending;
}

QJsonObject ServerClient::finish(Pending& pending) const
{
    QNetworkReply* reply = pending.m_reply;
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    const QByteArray data = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString errorText = reply->errorString();
    if (m_address.tls && error == QNetworkReply::NoError) {
        const QByteArray ticket = reply->sslConfiguration().sessionTicket();
        if (!ticket.isEmpty())
            m_ssl.setSessionTicket(ticket);
    }
    pending.m_reply = nullptr;
    delete reply;

    const QJsonObject answer = QJsonDocument::fromJson(data).object();
    if (status == 413)
        throw NetworkError(NetworkError::Kind::TooLarge,
                           QStringLiteral("服务器 %1 拒收过大的请求（%2 字节）").arg(m_address.text()).arg(pending.m_bytes));
    if (status >= 400 || (error != QNetworkReply::NoError && status > 0)) {
        QString text = answer.value(QStringLiteral("error")).toString();
        if (text.isEmpty())
            text = QStringLiteral("服务器拒绝请求（%1）").arg(status);
        throw NetworkError(NetworkError::Kind::Refused, text);
    }
    if (error == QNetworkReply::ConnectionRefusedError)
        throw NetworkError(NetworkError::Kind::Unreachable,
                           QStringLiteral("服务器 %1 没有应答：%2").arg(m_address.text(), errorText));
    if (error != QNetworkReply::NoError)
        throw NetworkError(NetworkError::Kind::Network,
                           QStringLiteral("与服务器 %1 的连接失败：%2").arg(m_address.text(), errorText));
    if (!answer.value(QStringLiteral("ok")).toBool())
        throw NetworkError(NetworkError::Kind::Refused,
                           QStringLiteral("服务器 %1 的应答无法识别").arg(m_address.text()));
    return answer;
}
