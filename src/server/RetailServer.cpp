#include "server/RetailServer.h"

#include "data/DbError.h"
#include "data/Transaction.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

namespace {

QJsonObject failure(const QString& text)
{
    QJsonObject answer;
    answer.insert(QStringLiteral("ok"), false);
    answer.insert(QStringLiteral("error"), text);
    return answer;
}

} // namespace

RetailServer::RetailServer(const QString& connection, BranchKeys keys, QObject* parent)
    : QObject(parent), m_connection(connection), m_keys(std::move(keys)), m_http(std::make_unique<QHttpServer>())
{
    registerProviders(m_registry);
    m_http->route(QStringLiteral("/VAVurIdarect.VAVurIdar/<arg>"),
                  [this](const QString& provider, const QHttpServerRequest& request) {
                      if (request.method() != QHttpServerRequest::Method::Post)
                          return QHttpServerResponse(failure(QStringLiteral("只接受 POST")),
                                                     QHttpServerResponse::StatusCode::MethodNotAllowed);
                      int status = 200;
                      const QJsonObject answer = handle(provider, request.body(), &status);
                      return QHttpServerResponse(answer, static_cast<QHttpServerResponse::StatusCode>(status));
                  });
}

RetailServer::~RetailServer() = default;

void RetailServer::setTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_http->sslSetup(certificate, key);
}

quint16 RetailServer::listen(const QHostAddress& address, quint16 port)
{
    return m_http->listen(address, port);
}

QJsonObject RetailServer::handle(const QString& provider, const QByteArray& body, int* status)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *status = 400;
        return failure(QStringLiteral("请求不是 JSON 对象"));
    }
    const QJsonObject request = document.object();
    const QJsonValue branch = request.value(QStringLiteral("branch"));
    const QJsonValue key = request.value(QStringLiteral("key"));
    // The key is checked before the provider is even looked up: a caller without one learns
    // nothing.
    if (!branch.isDouble() || !key.isString() || branch.toDouble() != branch.toInt() ||
        !m_keys.verify(branch.toInt(), key.toString())) {
        *status = 401;
        return failure(QStringLiteral("分店编号或密钥不正确"));
    }
    const ProviderHandler* handler = m_registry.find(provider);
    if (!handler) {
        *status = 404;
        return failure(QStringLiteral("服务器没有 %1").arg(provider));
    }
    const Caller caller{branch.toInt()};
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    try {
        Transaction tx(db);
        QJsonObject answer = (*handler)(db, caller, request);
        tx.commit();
        answer.insert(QStringLiteral("ok"), true);
        *status = 200;
        return answer;
    } catch (const RequestError& e) {
        *status = e.status();
        return failure(e.text());
    } catch (const DbError& e) {
        QTextStream(stderr) << "retail-server: " << provider << " from branch " << caller.branch << ": " << e.text()
                            << Qt::endl;
        *status = 500;
        return failure(QStringLiteral("服务器数据库错误：%1").arg(e.text()));
    }
}
