#include "data/StocktakeMarks.h"

#include "data/Sql.h"
#include "data/TableSpecs.h"

#include <QSqlQuery>

namespace StocktakeMarks {

int clearAll()
{
    QSqlQuery query = Sql::exec(QStringLiteral("UPDATE SP_INFO SET SFPD = 0, UP_STATE = ?"), {UpState::pending()});
    return query.numRowsAffected();
}

} // namespace StocktakeMarks
