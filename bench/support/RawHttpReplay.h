#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The floor of a pass's network cost: the same HTTP calls, recorded as the client sent them,
// written raw over one keep-alive connection, each answer read before the next call goes.
class RawHttpReplay
{
public:
    struct Call
    {
        QByteArray path;
        QByteArray body;
    };

    RawHttpReplay(const QString& host, int port, int branch, const QString& key);

    void record(const QByteArray& path, const QByteArray& body) { m_calls.append({path, body}); }
    int size() const { return static_cast<int>(m_calls.size()); }

    // Replays every call over one new connection; qFatal on anything but 200.
    void replay() const;

private:
    QString m_host;
    int m_port;
    QByteArray m_headers; // the fixed headers of every call
    QList<Call> m_calls;
};
