/*
 * Serves provider calls over HttpFront. Once a head is read, the front asks screen whether the
 * request may send its body. When screen returns nothing, the front reads the body and passes head
 * and body to the constructor's second lambda. That lambda runs handle and turns the JSON answer
 * into a compact body with its status. handle parses the body, runs the registered handler in one
 * transaction on the named connection, commits, and maps RequestError and DbError to failure
 * answers.
 */
#include "server/RetailServer.h"

#include "data/DbError.h"
#include "data/Transaction.h"
#include "replication/WireFields.h"
#include "replication/WireValues.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

namespace {

// The provider name is whatever follows this prefix in the path.
const QByteArray PathPrefix = "/VAVurIdarect.VAVurIdar/";

QJsonObject failure(const QString& text)
{
    QJsonObject answer;
    answer.insert(WireFields::Ok, false);
    answer.insert(WireFields::Error, text);
    return answer;
}

// Only meaningful once screen has checked that the path starts with the prefix.
QString providerOf(const HttpHead& head)
{
    return QString::fromUtf8(head.path.mid(PathPrefix.size()));
}

// The branch number of a header: digits only.
int branchOf(const QByteArray& text)
{
    // Nine digits at most keep toInt from overflowing; empty or non-digit text gives -1, which
    // screen answers with 401.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const char c : text)
        if (c < '0' || c > '9')
            return -1;
    return text.toInt();
}

} // namespace

RetailServer::RetailServer(const QString& connection, BranchKeys keys, const HttpLimits& limits, QObject* parent)
    : QObject(parent), m_connection(connection), m_keys(std::move(keys)),
      m_front(
          limits, [this](const HttpHead& head) { return screen(head); },
          [this](const HttpHead& head, const QByteArray& body) {
              int status = 200;
              // screen has already verified this same header, so the branch here is the checked
              // one; handle always overwrites status.
              const QJsonObject answer = handle(providerOf(head), branchOf(head.header(QByteArray(WireValues::BranchHeader).toLower())), body, &status);
              return HttpAnswer{status, QJsonDocument(answer).toJson(QJsonDocument::Compact)};
          })
{
    // Filled in the body after m_front exists; no request can reach screen before listen is
    // called.
    registerProviders(m_registry);
}

RetailServer::~RetailServer() = default;

void RetailServer::setTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_front.setTls(certificate, key);
}

quint16 RetailServer::listen(const QHostAddress& address, quint16 port)
{
    return m_front.listen(address, port) ? m_front.serverPort() : 0;
}

std::optional<HttpAnswer> RetailServer::screen(const HttpHead& head) const
{
    // The path must be the prefix plus exactly one non-empty segment: "<prefix>" and "<prefix>a/b"
    // both get 404.
    if (!head.path.startsWith(PathPrefix) || head.path.size() == PathPrefix.size() ||
        head.path.indexOf('/', PathPrefix.size()) >= 0)
        return HttpAnswer::failure(404, QStringLiteral("没有这个地址"));
    if (head.method != "POST")
        return HttpAnswer::failure(405, QStringLiteral("只接受 POST"));
    // The key is checked before the provider is even looked up: a caller without one learns
    // nothing.
    const int branch = branchOf(head.header(QByteArray(WireValues::BranchHeader).toLower()));
    if (branch < 0 || !m_keys.verify(branch, QString::fromUtf8(head.header(QByteArray(WireValues::KeyHeader).toLower()))))
        return HttpAnswer::failure(401, QStringLiteral("分店编号或密钥不正确"));
    const QString provider = providerOf(head);
    // Provider existence is checked only after the key, so an unauthenticated caller cannot probe
    // provider names.
    if (!m_registry.find(provider))
        return HttpAnswer::failure(404, QStringLiteral("服务器没有 %1").arg(provider));
    return std::nullopt;
}

QJsonObject RetailServer::handle(const QString& provider, int branch, const QByteArray& body, int* status)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // An empty body, a JSON array or malformed text all get 400.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *status = 400;
        return failure(QStringLiteral("请求不是 JSON 对象"));
    }
    const ProviderHandler* handler = m_registry.find(provider);
    if (!handler) {
        *status = 404;
        return failure(QStringLiteral("服务器没有 %1").arg(provider));
    }
    const Caller caller{branch};
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    try {
        // commit is reached only when the handler returns normally.
        Transaction tx(db);
        QJsonObject answer = (*handler)(db, caller, document.object());
        tx.commit();
        // Inserted after the handler runs, so it replaces any Ok value the handler put in its
        // answer.
        answer.insert(WireFields::Ok, true);
        *status = 200;
        return answer;
    } catch (const RequestError& e) {
        *status = e.status();
        return failure(e.text());
    } catch (const DbError& e) {
        // Database failures are logged with provider and branch, then returned as 500 with the
        // engine's text.
        QTextStream(stderr) << "retail-server: " << provider << " from branch " << caller.branch << ": " << e.text()
                            << Qt::endl;
        *status = 500;
        return failure(QStringLiteral("服务器数据库错误：%1").arg(e.text()));
    }
}
