#pragma once

#include <QString>

// The change mark a replicated row carries: written here and waiting for the server, or as
// the server has it (uploaded, or received from it).
namespace UpState {
inline QString column()
{
    return QStringLiteral("UP_STATE");
}
inline QString pending()
{
    return QStringLiteral("待更新");
}
inline QString uploaded()
{
    return QStringLiteral("已更新");
}
} // namespace UpState
