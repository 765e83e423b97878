/*
 * Sends typed criteria to a named server query provider and returns its parsed result. A refused
 * call and any other network failure each become a UserError with its own prefix and the error's
 * text.
 */
#include "network/ChainQueryClient.h"

#include "common/UserError.h"
#include "queries/ChainQueries.h"

namespace ChainQueryClient {

QueryResult ask(const ServerClient& client, const QString& provider, const QJsonObject& criteria)
{
    try {
        // Only NetworkError is caught; errors thrown by resultOf pass through unchanged.
        return ChainQueries::resultOf(client.call(provider, ChainQueries::request(criteria)));
    } catch (const NetworkError& e) {
        if (e.kind() == NetworkError::Kind::Refused)
            throw UserError(QStringLiteral("服务器拒绝了查询：") + e.text());
        throw UserError(QStringLiteral("无法从服务器查询各分店数据：") + e.text());
    }
}

} // namespace ChainQueryClient
