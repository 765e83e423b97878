#pragma once

#include "server/HttpLimits.h"

#include <QByteArray>
#include <QHash>

// The request line and headers of one HTTP/1.1 request, as read before its body.
struct HttpHead
{
    QByteArray method;
    QByteArray path; // without a query
    bool http10 = false;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    qint64 contentLength = 0;

    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes unless told to keep it.
    bool keepAlive() const;
};

// Reads a request head from the front of a buffer, within the limits. The caller keeps the
// bytes and calls again when more arrive.
class HttpHeadParser
{
public:
    enum class State { Incomplete, Complete, Refused };

    struct Result
    {
        State state = State::Incomplete;
        HttpHead head;
        int consumed = 0; // bytes of the head, blank line included (Complete)
        int status = 0;   // the refusal's HTTP status (Refused)
    };

    static Result parse(const QByteArray& buffer, const HttpLimits& limits);
};
