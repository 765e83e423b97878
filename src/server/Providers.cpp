#include "server/ProviderRegistry.h"

#include "server/CentralStore.h"

// Every provider of the server, in one list. A new one is a line here and a handler taking
// (db, caller, request); the head-office query providers (XFTJProvider, XFMXProvider,
// KCCXProvider, SPXSPMProvider) are added the same way. A name not registered is answered
// with 404.
void registerProviders(ProviderRegistry& registry)
{
    registry.add(QStringLiteral("SelProvider"), [](const QSqlDatabase& db, const Caller& caller, const QJsonObject& r) {
        if (r.value(QStringLiteral("op")).toString() == QLatin1String("hello"))
            return CentralStore::hello(db, caller);
        return CentralStore::download(db, caller, r);
    });
    registry.add(QStringLiteral("DelInsProvider"), &CentralStore::upload);
    registry.add(QStringLiteral("GoodsDHProvider"), &CentralStore::searchGoods);
    registry.add(QStringLiteral("UPGoodsProvider"), &CentralStore::transfer);
}
