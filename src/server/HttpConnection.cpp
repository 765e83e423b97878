#include "server/HttpConnection.h"

#include "replication/WireFields.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <exception>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {

// Qt stops taking bytes from the kernel beyond this until they are read: a connection never
// holds more than this of what it has not asked for.
constexpr qint64 ReadBufferBytes = 256 * 1024;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

QString textOf(int status)
{
    switch (status) {
    case 408: return QStringLiteral("请求未在限定时间内送达");
    case 411: return QStringLiteral("请求没有注明长度");
    case 413: return QStringLiteral("请求太大");
    case 431: return QStringLiteral("请求头太大");
    case 501: return QStringLiteral("不支持分块传送的请求");
    case 505: return QStringLiteral("不支持的 HTTP 版本");
    default: return QStringLiteral("请求格式不正确");
    }
}

} // namespace

HttpAnswer HttpAnswer::failure(int status, const QString& text)
{
    return HttpAnswer{
        status,
        QJsonDocument(QJsonObject{{WireFields::Ok, false}, {WireFields::Error, text}}).toJson(QJsonDocument::Compact)};
}

HttpConnection::HttpConnection(QTcpSocket* socket, const HttpLimits& limits, const HttpScreen& screen,
                               const HttpHandler& handler, QObject* parent)
    : QObject(parent), m_socket(socket), m_limits(limits), m_screen(screen), m_handler(handler)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(ReadBufferBytes);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &HttpConnection::onDeadline);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readMore);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::onWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::finish);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HttpConnection::finish);
    // A TLS handshake counts against the time for the first head.
    arm(m_limits.headTimeoutMs);
}

HttpConnection::~HttpConnection() = default;

QByteArray HttpConnection::response(const HttpAnswer& answer, bool keepAlive)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) +
                      "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(answer.body.size()) +
                      (keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    return text + answer.body;
}

void HttpConnection::arm(int ms)
{
    m_deadline.start(ms);
}

void HttpConnection::readMore()
{
#if defined(Q_OS_LINUX) && defined(TCP_QUICKACK)
    // What arrived is acknowledged at once: a client that holds the rest of a request back
    // until its first part is acknowledged (Nagle's rule; the shop's network library writes
    // head and body apart) would otherwise wait out the delayed acknowledgement, some 40 ms,
    // on every call.
    const int on = 1;
    setsockopt(static_cast<int>(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
    switch (m_state) {
    case State::Head:
        readHead();
        break;
    case State::Body:
        readBody();
        break;
    case State::Lingering:
        m_socket->skip(m_socket->bytesAvailable());
        break;
    case State::Writing: // the next request waits in the socket until this answer is out
    case State::Done:
        break;
    }
}

void HttpConnection::readHead()
{
    const qint64 room = m_limits.maxHeadBytes + 8 - m_buffer.size();
    if (room > 0)
        m_buffer += m_socket->read(room);
    const HttpHeadParser::Result parsed = HttpHeadParser::parse(m_buffer, m_limits);
    if (parsed.state == HttpHeadParser::State::Refused) {
        refuse(parsed.status, textOf(parsed.status));
        return;
    }
    if (parsed.state == HttpHeadParser::State::Incomplete) {
        if (room <= 0)
            refuse(431, textOf(431));
        return;
    }
    m_head = parsed.head;
    m_buffer.remove(0, parsed.consumed);
    m_keepAlive = m_head.keepAlive();
    if (std::optional<HttpAnswer> refusal = m_screen(m_head)) {
        refuse(*refusal);
        return;
    }
    if (m_head.contentLength > m_limits.maxBodyBytes) {
        refuse(413, textOf(413));
        return;
    }
    if (!m_head.headers.contains("content-length") && m_head.method == "POST") {
        refuse(411, textOf(411));
        return;
    }
    if (m_head.header("expect").toLower() == "100-continue")
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    const qsizetype carried = qMin<qsizetype>(m_buffer.size(), m_head.contentLength);
    m_body = m_buffer.left(carried);
    m_buffer.remove(0, carried);
    m_body.reserve(m_head.contentLength);
    m_state = State::Body;
    arm(m_limits.transferTimeoutMs(m_head.contentLength));
    readBody();
}

void HttpConnection::readBody()
{
    const qint64 missing = m_head.contentLength - m_body.size();
    if (missing > 0)
        m_body += m_socket->read(missing);
    if (m_body.size() < m_head.contentLength)
        return;
    HttpAnswer reply;
    try {
        reply = m_handler(m_head, m_body);
    } catch (const std::exception& e) {
        reply = HttpAnswer::failure(500, QString::fromUtf8(e.what()));
    }
    m_body = QByteArray();
    answer(reply, m_keepAlive);
}

void HttpConnection::answer(const HttpAnswer& reply, bool keepAlive)
{
    m_keepAlive = keepAlive;
    const QByteArray bytes = response(reply, keepAlive);
    m_state = State::Writing;
    arm(m_limits.transferTimeoutMs(bytes.size()));
    m_socket->write(bytes);
}

void HttpConnection::refuse(int status, const QString& text)
{
    refuse(HttpAnswer::failure(status, text));
}

void HttpConnection::refuse(const HttpAnswer& reply)
{
    m_buffer.clear();
    m_body.clear();
    answer(reply, false);
}

void HttpConnection::onWritten()
{
    if (m_state != State::Writing || m_socket->bytesToWrite() > 0)
        return;
    if (!m_keepAlive) {
        // Whatever the client still sends is dropped unread for a moment, so that it reads the
        // answer instead of a reset, and then the connection goes.
        m_state = State::Lingering;
        arm(m_limits.lingerMs);
        m_socket->skip(m_socket->bytesAvailable());
        return;
    }
    m_state = State::Head;
    arm(m_limits.headTimeoutMs);
    readHead();
}

void HttpConnection::onDeadline()
{
    // The server may have been busy with another call when the time ran out: what arrived
    // before then still counts, but nothing gets more time for trickling in.
    if (m_state == State::Head || m_state == State::Body) {
        const State before = m_state;
        readMore();
        if (m_state != before)
            return;
    }
    switch (m_state) {
    case State::Head:
        if (m_buffer.trimmed().isEmpty()) {
            finish(); // an idle connection between calls just closes
            return;
        }
        refuse(408, textOf(408));
        return;
    case State::Body:
        refuse(408, textOf(408));
        return;
    case State::Writing:
    case State::Lingering:
    case State::Done:
        finish();
        return;
    }
}

void HttpConnection::finish()
{
    if (m_state == State::Done)
        return;
    m_state = State::Done;
    m_deadline.stop();
    m_socket->abort();
    Q_EMIT finished();
}
