#pragma once

#include "server/HttpConnection.h"

#include <QHash>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

// The server's HTTP/1.1 listener (plain or TLS). It counts connections per peer address and
// in total and turns away those beyond the caps at once; each admitted connection reads its
// requests within the limits and hands only screened, complete ones to the handler.
class HttpFront : public QTcpServer
{
    Q_OBJECT

public:
    HttpFront(const HttpLimits& limits, HttpScreen screen, HttpHandler handler, QObject* parent = nullptr);
    ~HttpFront() override;

    void setTls(const QSslCertificate& certificate, const QSslKey& key);
    const HttpLimits& limits() const { return m_limits; }
    int connectionCount() const { return m_total; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void release(const QHostAddress& peer);

    HttpLimits m_limits;
    HttpScreen m_screen;
    HttpHandler m_handler;
    QSslCertificate m_certificate;
    QSslKey m_key;
    int m_total = 0;
    QHash<QHostAddress, int> m_perAddress;
};
