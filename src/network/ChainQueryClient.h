#pragma once

#include "network/ServerClient.h"
#include "queries/QueryResult.h"

#include <QJsonObject>
#include <QString>

// The head office's side of the chain's queries: asks the server one of its query
// providers with typed criteria. A failed call or a refusal (another branch's key, a bad
// criterion) becomes a UserError that says why, for the query window to show.
namespace ChainQueryClient {

QueryResult ask(const ServerClient& client, const QString& provider, const QJsonObject& criteria);

} // namespace ChainQueryClient
