#pragma once

#include <QString>
#include <QUrl>

// A server host as SERVER_INFO.HOST keeps it: "host" or "host:port" (default port 211),
// and the address of one of its providers.
struct ServerAddress
{
    static constexpr int DefaultPort = 211;

    QString host;
    int port = DefaultPort;
    bool tls = false;

    // False for an empty host or a port that is not 1 to 65535.
    static bool parse(const QString& text, ServerAddress* out);
    QUrl providerUrl(const QString& provider) const;
    QString text() const;
};
