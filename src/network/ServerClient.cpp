#include "network/ServerClient.h"

#include "network/WireValues.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

ServerClient::ServerClient(const ServerAddress& address, int branch, const QString& key, int timeoutMs)
    : m_address(address), m_branch(branch), m_key(key), m_timeoutMs(timeoutMs)
{
}

QJsonObject ServerClient::call(const QString& provider, const QJsonObject& body) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(m_address.providerUrl(provider));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader(WireValues::BranchHeader, QByteArray::number(m_branch));
    request.setRawHeader(WireValues::KeyHeader, m_key.toUtf8());
    request.setTransferTimeout(m_timeoutMs);
    if (m_address.tls && !m_ca.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_ca);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QByteArray data = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString errorText = reply->errorString();
    delete reply;

    const QJsonObject answer = QJsonDocument::fromJson(data).object();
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
