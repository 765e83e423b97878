/*
 * Sets SFPD to 0 on every SP_INFO row, since "1 = 1" matches all of them, through
 * ChangeMarks::update on Sql::db().
 */
#include "data/StocktakeMarks.h"

#include "data/ChangeMarks.h"
#include "data/Sql.h"
#include "data/TableSpecs.h"

#include <QSqlQuery>

namespace StocktakeMarks {

int clearAll()
{
    return ChangeMarks::update(Sql::db(), QStringLiteral("SP_INFO"), QStringLiteral("SFPD = 0"),
                               QStringLiteral("1 = 1"), {});
}

} // namespace StocktakeMarks
