/*
 * Accepts each incoming socket, wrapping it in TLS when a certificate was set, and admits it only
 * while the total and per-address counts are under the limits. An admitted socket is counted and
 * handed to an HttpConnection owned by the front, then uncounted when that connection emits
 * finished. Connections keep references to the front's limits, screen and handler, so these must
 * outlive them.
 */
#include "server/HttpFront.h"

#include <QSslSocket>

namespace {

// An IPv4 peer reached through a dual-stack socket counts as the same address.
QHostAddress plainAddress(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

} // namespace

HttpFront::HttpFront(const HttpLimits& limits, HttpScreen screen, HttpHandler handler, QObject* parent)
    : QTcpServer(parent), m_limits(limits), m_screen(std::move(screen)), m_handler(std::move(handler))
{
}

HttpFront::~HttpFront() = default;

void HttpFront::setTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_certificate = certificate;
    m_key = key;
}

void HttpFront::incomingConnection(qintptr descriptor)
{
    const bool tls = !m_certificate.isNull();
    QTcpSocket* socket = tls ? new QSslSocket : new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QHostAddress peer = plainAddress(socket->peerAddress());
    // Checked before this socket is counted: with maxPerAddress 2 and two live connections from
    // one address, a third is refused.
    if (m_total >= m_limits.maxConnections || m_perAddress.value(peer) >= m_limits.maxPerAddress) {
        // Turned away before anything is read; a plain client is told why.
        if (!tls) {
            socket->write(HttpConnection::response(
                HttpAnswer::failure(503, QStringLiteral("服务器连接已满，请稍后再试")), false));
            socket->flush();
        }
        socket->close();
        delete socket;
        return;
    }
    if (tls) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        ssl->setLocalCertificate(m_certificate);
        ssl->setPrivateKey(m_key);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->startServerEncryption();
    }
    ++m_total;
    m_perAddress[peer] += 1;
    auto* connection = new HttpConnection(socket, m_limits, m_screen, m_handler, this);
    // The peer is captured by value so release uncounts the key that was counted; deleteLater is
    // used because finished is emitted from inside the connection's own finish().
    connect(connection, &HttpConnection::finished, this, [this, connection, peer]() {
        release(peer);
        connection->deleteLater();
    });
}

void HttpFront::release(const QHostAddress& peer)
{
    --m_total;
    auto it = m_perAddress.find(peer);
    // An address whose count falls to zero is dropped, so the hash holds only addresses with live
    // connections.
    if (it != m_perAddress.end() && --it.value() <= 0)
        m_perAddress.erase(it);
}
