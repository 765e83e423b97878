/*
 * Turns a host text as stored into a host and port, and an address back into a provider URL or
 * "host:port" text. parse writes *out only when the whole text is valid, so a failed parse leaves
 * *out as it was.
 */
#include "network/ServerAddress.h"

bool ServerAddress::parse(const QString& text, ServerAddress* out)
{
    const QString trimmed = text.trimmed();
    ServerAddress address;
    QString host = trimmed;
    // "[::1]:211" for an IPv6 address; a bare name or IPv4 address otherwise.
    if (host.startsWith(QLatin1Char('['))) {
        const int close = static_cast<int>(host.indexOf(QLatin1Char(']')));
        if (close < 0)
            return false;
        // The host is what lies between the brackets: "[::1]:211" gives "::1". Any text after "]"
        // must be empty or a colon and a port.
        address.host = host.mid(1, close - 1);
        const QString rest = host.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            bool ok = false;
            address.port = rest.mid(1).toInt(&ok);
            if (!ok)
                return false;
        }
    } else {
        const int colon = static_cast<int>(host.lastIndexOf(QLatin1Char(':')));
        // A text with more than one colon, such as an unbracketed IPv6 address, is taken whole as
        // the host with the default port. "shop:8080" gives host "shop" and port 8080, while
        // "shop:" fails because an empty port does not convert.
        if (colon >= 0 && host.indexOf(QLatin1Char(':')) == colon) {
            bool ok = false;
            address.port = host.mid(colon + 1).toInt(&ok);
            if (!ok)
                return false;
            host = host.left(colon);
        }
        address.host = host;
    }
    if (address.host.isEmpty() || address.port < 1 || address.port > 65535)
        return false;
    *out = address;
    return true;
}

QUrl ServerAddress::providerUrl(const QString& provider) const
{
    QUrl url;
    url.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/VAVurIdarect.VAVurIdar/") + provider);
    return url;
}

QString ServerAddress::text() const
{
    return host + QLatin1Char(':') + QString::number(port);
}
