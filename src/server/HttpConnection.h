#pragma once

#include "server/HttpHead.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QTcpSocket;

// What the server says to one request.
struct HttpAnswer
{
    int status = 200;
    QByteArray body; // JSON

    // A refusal as every answer of this server says it: {"ok": false, "error": text}.
    static HttpAnswer failure(int status, const QString& text);
};

// Decides from the head alone whether a request's body is wanted; an answer refuses it unread.
using HttpScreen = std::function<std::optional<HttpAnswer>(const HttpHead& head)>;
// Answers a complete request that the screen let through.
using HttpHandler = std::function<HttpAnswer(const HttpHead& head, const QByteArray& body)>;

// One client connection: reads requests (head within limits and time, then a body of the
// announced length within its time), answers them in order and keeps the connection for
// the next. A refused request is answered and the connection closed; what the client sends
// after it is discarded, never kept.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    HttpConnection(QTcpSocket* socket, const HttpLimits& limits, const HttpScreen& screen, const HttpHandler& handler,
                   QObject* parent = nullptr);
    ~HttpConnection() override;

    static QByteArray response(const HttpAnswer& answer, bool keepAlive);

Q_SIGNALS:
    void finished();

private:
    enum class State { Head, Body, Writing, Lingering, Done };

    void readMore();
    void readHead();
    void readBody();
    void answer(const HttpAnswer& reply, bool keepAlive);
    void refuse(int status, const QString& text);
    void refuse(const HttpAnswer& reply);
    void onWritten();
    void onDeadline();
    void finish();
    void arm(int ms);

    QTcpSocket* m_socket;
    const HttpLimits& m_limits;
    const HttpScreen& m_screen;
    const HttpHandler& m_handler;
    State m_state = State::Head;
    QByteArray m_buffer; // head bytes, and any bytes of the next request read with them
    HttpHead m_head;
    QByteArray m_body;
    bool m_keepAlive = true;
    QTimer m_deadline;
};
