// Whether a shop is new: asked at every start, so it stays apart from the set-up itself and
// what that needs (the receipt printer's settings among them).
#include "app/FirstRun.h"

#include "common/LocalSettings.h"
#include "data/Sql.h"

namespace FirstRun {

namespace {

const QString doneKey = QStringLiteral("firstRun/done");

} // namespace

bool isNeeded()
{
    if (LocalSettings::value(doneKey, false).toBool())
        return false;
    const bool anyPassword =
        !Sql::scalar(QStringLiteral("SELECT 1 FROM OP_TAB WHERE PW IS NOT NULL AND PW <> '' LIMIT 1")).isNull();
    if (anyPassword)
        return false;
    // A shop with goods (the demo shop, too) is in use already.
    if (!Sql::scalar(QStringLiteral("SELECT 1 FROM SP_INFO LIMIT 1")).isNull())
        return false;
    const QString name = Sql::scalar(QStringLiteral("SELECT MC FROM DNSZ_TAB LIMIT 1")).toString().trimmed();
    return name.isEmpty() || name == QStringLiteral("总店");
}

void markDone()
{
    LocalSettings::setValue(doneKey, true);
}

} // namespace FirstRun
