#pragma once

#include <QString>

// This shop as its windows name it: the name of its branch row (DNSZ_TAB, "店名设置").
namespace ShopIdentity {

QString name(); // empty when the row has none

} // namespace ShopIdentity
