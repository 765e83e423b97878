/*
 * Reads one of a PARAMS_TAB row's three VALUE columns, by default on Sql::db(); text and isYes
 * build on that read.
 */
#include "data/Parameters.h"

#include "data/Sql.h"

namespace Parameters {

QVariant value(int id, int which, const QSqlDatabase& db)
{
    static const QString columns[] = {QStringLiteral("VALUE1"), QStringLiteral("VALUE2"), QStringLiteral("VALUE3")};
    // Only 1, 2 or 3 pick a column from the fixed array; any other value returns null without a
    // query.
    if (which < 1 || which > 3)
        return QVariant();
    return Sql::scalar(db, QStringLiteral("SELECT ") + columns[which - 1] + QStringLiteral(" FROM PARAMS_TAB WHERE P_ID = ?"),
                       {id});
}

QVariant value(int id, int which)
{
    return value(id, which, Sql::db());
}

QString text(int id, int which)
{
    return value(id, which).toString();
}

bool isYes(int id)
{
    return text(id, 1) == yes();
}

} // namespace Parameters
