/*
 * Reads an HTTP request head from the front of a byte buffer and says whether it is still
 * incomplete, complete or refused with a status. Leading blank lines are skipped, and the head
 * ends at whichever comes first of a CRLF blank line or a bare LF blank line. The request line and
 * headers are then checked against HttpLimits and token rules. Header names are lower-cased into
 * one map, and repeated headers are joined. A declared Content-Length becomes the body size, while
 * any Transfer-Encoding is refused.
 */
#include "server/HttpHead.h"

#include <QList>

namespace {

// True only for non-empty text made entirely of letters, digits and the listed punctuation; it
// checks methods and header names.
bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArray("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// The unsigned cast keeps bytes 0x80 and above from counting as control, so UTF-8 in a path or
// value passes while NUL, CR, LF and DEL do not.
bool hasControl(const QByteArray& text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}

HttpHeadParser::Result refuse(int status)
{
    HttpHeadParser::Result result;
    result.state = HttpHeadParser::State::Refused;
    result.status = status;
    return result;
}

} // namespace

// An absent header reads as empty, so HTTP/1.0 closes and HTTP/1.1 stays open; the substring test
// also matches "close" inside a list such as "close, te".
bool HttpHead::keepAlive() const
{
    const QByteArray connection = header("connection").toLower();
    if (http10)
        return connection.contains("keep-alive");
    return !connection.contains("close");
}

HttpHeadParser::Result HttpHeadParser::parse(const QByteArray& buffer, const HttpLimits& limits)
{
    // Blank lines before a request are allowed (a client may end a body with a stray CRLF).
    int start = 0;
    // These skipped bytes still count in consumed, because end below is an index into the whole
    // buffer.
    while (start < buffer.size() && (buffer.at(start) == '\r' || buffer.at(start) == '\n'))
        ++start;
    qsizetype end = buffer.indexOf("\r\n\r\n", start);
    int endLength = 4;
    const qsizetype bareEnd = buffer.indexOf("\n\n", start);
    // Example: "GET / HTTP/1.1\n\n" has no CRLF blank line, so end is 14, endLength 2 and consumed
    // 16.
    if (bareEnd >= 0 && (end < 0 || bareEnd < end)) {
        end = bareEnd;
        endLength = 2;
    }
    // Without a terminator the caller waits for more bytes, unless what is already held exceeds
    // the head limit.
    if (end < 0)
        return buffer.size() - start > limits.maxHeadBytes ? refuse(431) : Result{};
    if (end - start > limits.maxHeadBytes)
        return refuse(431);

    QList<QByteArray> lines = buffer.mid(start, end - start).split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // The request line is not counted against the header-line limit.
    if (lines.size() - 1 > limits.maxHeaderLines)
        return refuse(431);

    Result result;
    HttpHead& head = result.head;
    // Splitting on single spaces means a doubled or trailing space gives more than three parts,
    // which is refused.
    const QList<QByteArray> requestLine = lines.first().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine.at(0)) || !requestLine.at(1).startsWith('/') ||
        hasControl(requestLine.at(1)))
        return refuse(400);
    if (requestLine.at(2) == "HTTP/1.0")
        head.http10 = true;
    else if (requestLine.at(2) != "HTTP/1.1")
        return refuse(505);
    head.method = requestLine.at(0);
    const qsizetype query = requestLine.at(1).indexOf('?');
    head.path = query < 0 ? requestLine.at(1) : requestLine.at(1).left(query);

    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // A missing colon or an empty name is refused; a folded continuation line fails isToken on
        // its leading space.
        if (colon <= 0)
            return refuse(400);
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!isToken(name) || hasControl(value))
            return refuse(400);
        // Two different lengths would let a body be read two ways.
        if (head.headers.contains(name) && name == "content-length" && head.headers.value(name) != value)
            return refuse(400);
        // Repeats are joined with ", ", except Content-Length, which passed the check above only
        // when identical and is stored once.
        head.headers.insert(name, head.headers.contains(name) && name != "content-length"
                                      ? head.headers.value(name) + ", " + value
                                      : value);
    }
    // Bodies come with a length only: a chunked body has no size to check before reading it.
    if (head.headers.contains("transfer-encoding"))
        return refuse(501);
    const QByteArray length = head.header("content-length");
    // An empty Content-Length value is treated like no length, leaving contentLength at 0.
    if (!length.isEmpty()) {
        for (const char c : length)
            if (c < '0' || c > '9')
                return refuse(400);
        bool ok = false;
        // At most 18 digits always fit in qint64; longer text becomes -1 and is answered 413.
        // Leading zeros are fine: "007" gives 7.
        head.contentLength = length.size() > 18 ? -1 : length.toLongLong(&ok);
        if (!ok || head.contentLength < 0)
            return refuse(413);
    }
    result.state = State::Complete;
    result.consumed = static_cast<int>(end + endLength);
    return result;
}
