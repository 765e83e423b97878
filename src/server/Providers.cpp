#include "server/ProviderRegistry.h"

#include "common/UserError.h"
#include "queries/ChainQueries.h"
#include "replication/WireFields.h"
#include "server/CentralStore.h"

namespace {

// The head office's queries over every branch's rows: typed criteria only, and only for
// the head office's key, since they show every branch's sales and stock.
ProviderHandler headOfficeQuery(const QString& provider)
{
    return [provider](const QSqlDatabase& db, const Caller& caller, const QJsonObject& request) {
        if (caller.branch != 0)
            throw RequestError(403, QStringLiteral("只有总店可以查询各分店的数据"));
        try {
            return ChainQueries::reply(ChainQueries::answer(db, provider, ChainQueries::criteriaOf(request)));
        } catch (const UserError& e) {
            throw RequestError(400, e.text());
        }
    };
}

} // namespace

// Every provider of the server, in one list. A new one is a line here and a handler taking
// (db, caller, request). A name not registered is answered with 404.
void registerProviders(ProviderRegistry& registry)
{
    registry.add(QStringLiteral("SelProvider"), [](const QSqlDatabase& db, const Caller& caller, const QJsonObject& r) {
        if (r.value(WireFields::Op).toString() == WireFields::OpHello)
            return CentralStore::hello(db, caller);
        return CentralStore::download(db, caller, r);
    });
    registry.add(QStringLiteral("DelInsProvider"), &CentralStore::upload);
    registry.add(QStringLiteral("GoodsDHProvider"), &CentralStore::searchGoods);
    registry.add(QStringLiteral("UPGoodsProvider"), &CentralStore::transfer);
    for (const QString& provider : ChainQueries::providers())
        registry.add(provider, headOfficeQuery(provider));
}
