#pragma once

#include <QtGlobal>

// What the server grants one caller before it has proved anything, and one branch after.
// A real batch of the replication pass is at most 1000 rows of one table, a few MB of JSON
// at most; the body cap leaves ample room above that and no room for a flood.
struct HttpLimits
{
    qint64 maxBodyBytes = 16 * 1024 * 1024; // larger bodies are refused with 413 unread
    int maxHeadBytes = 16 * 1024;           // request line and headers together (431)
    int maxHeaderLines = 64;                 // (431)
    int headTimeoutMs = 10000;               // from connect or the previous answer to the end of the headers
    int bodyTimeoutMs = 30000;               // a body (and an answer) also gets one second per this many bytes:
    qint64 bytesPerSecond = 32 * 1024;       // a slow but honest line is not cut off
    int maxConnections = 1024;               // in total (the service's LimitNOFILE is far above)
    int maxPerAddress = 32;                  // from one peer address: a shop's tills, the head office's windows
    int lingerMs = 2000;                     // after a refusal, unread input is discarded this long before closing

    // The time a body or an answer of this many bytes may take.
    int transferTimeoutMs(qint64 bytes) const
    {
        return static_cast<int>(qMin<qint64>(bodyTimeoutMs + bytes * 1000 / qMax<qint64>(bytesPerSecond, 1),
                                             24 * 3600 * 1000));
    }
};
