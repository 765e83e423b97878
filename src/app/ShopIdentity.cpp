/*
 * Reads the first DNSZ_TAB row's name, trimmed; empty when it has none.
 */
#include "app/ShopIdentity.h"

#include "data/Sql.h"

namespace ShopIdentity {

QString name()
{
    return Sql::scalar(QStringLiteral("SELECT MC FROM DNSZ_TAB LIMIT 1")).toString().trimmed();
}

} // namespace ShopIdentity
