/*
 * Reads operator names from OP_TAB and looks up RIGHT_TAB; holdsRight matches the name and right
 * id in any shop, stopping at the first row.
 */
#include "data/Operators.h"

#include "data/Sql.h"

#include <QSqlQuery>

namespace Operators {

QStringList names(const QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery query = Sql::exec(db, QStringLiteral("SELECT XM FROM OP_TAB ORDER BY rowid"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

bool holdsRight(const QSqlDatabase& db, const QString& operatorName, int right)
{
    return !Sql::scalar(db, QStringLiteral("SELECT 1 FROM RIGHT_TAB WHERE OPXM = ? AND R_ID = ? LIMIT 1"),
                        {operatorName, right})
                .isNull();
}

} // namespace Operators
