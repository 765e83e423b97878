/*
 * Sends the recorded POST calls over one raw keep-alive TCP connection. The constructor builds the
 * fixed header block once. replay writes each call, reads until that answer's head and
 * Content-Length body are in the buffer, then drops them before sending the next call.
 */
#include "support/RawHttpReplay.h"

#include "replication/WireValues.h"

#include <QTcpSocket>

namespace {

// Every connect and read waits at most 30 seconds before qFatal.
constexpr int WaitMs = 30000;

// Reads until `buffer` holds `size` bytes.
void fill(QTcpSocket& socket, QByteArray& buffer, qsizetype size)
{
    // readAll may bring more than asked, so the buffer can pass size; the extra bytes stay for the
    // next step.
    while (buffer.size() < size) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(WaitMs))
            qFatal("replay: the server did not answer");
        buffer += socket.readAll();
    }
}

} // namespace

RawHttpReplay::RawHttpReplay(const QString& host, int port, int branch, const QString& key)
    : m_host(host), m_port(port)
{
    m_headers = "Host: " + host.toUtf8() + ':' + QByteArray::number(port) +
                "\r\nContent-Type: application/json\r\nConnection: keep-alive\r\n" + WireValues::BranchHeader +
                ": " + QByteArray::number(branch) + "\r\n" + WireValues::KeyHeader + ": " + key.toUtf8() + "\r\n";
}

void RawHttpReplay::replay() const
{
    QTcpSocket socket;
    socket.connectToHost(m_host, static_cast<quint16>(m_port));
    if (!socket.waitForConnected(WaitMs))
        qFatal("replay: cannot connect");
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QByteArray buffer;
    for (const Call& call : m_calls) {
        socket.write("POST " + call.path + " HTTP/1.1\r\n" + m_headers +
                     "Content-Length: " + QByteArray::number(call.body.size()) + "\r\n\r\n" + call.body);
        qsizetype headEnd = -1;
        // Asks for one more byte at a time until the blank line ending the head has arrived.
        while ((headEnd = buffer.indexOf("\r\n\r\n")) < 0)
            fill(socket, buffer, buffer.size() + 1);
        const QByteArray head = buffer.left(headEnd);
        if (!head.startsWith("HTTP/1.1 200"))
            qFatal("replay: %s", head.constData());
        const qsizetype at = head.toLower().indexOf("content-length:");
        if (at < 0)
            qFatal("replay: answer without a length");
        const qsizetype lineEnd = head.indexOf("\r\n", at);
        // 15 is the length of "content-length:"; the number runs to the end of its line, or of the
        // head when it is the last line.
        const qsizetype length = head.mid(at + 15, lineEnd < 0 ? -1 : lineEnd - at - 15).trimmed().toLongLong();
        fill(socket, buffer, headEnd + 4 + length);
        // Removes exactly this answer; any bytes already read beyond it stay in the buffer.
        buffer.remove(0, headEnd + 4 + length);
    }
    socket.disconnectFromHost();
}
