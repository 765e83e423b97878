/*
 * Repairs supplier phone, mobile and fax values in GYS_TAB that end in ".0". For each of the three
 * columns, repairStored reads the distinct values matching that ending and finishes the read. Only
 * then does it update each value whose repaired form differs.
 */
#include "data/PhoneRepairStep.h"

#include "data/Sql.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace PhoneRepairStep {

QString repaired(const QString& stored)
{
    static const QRegularExpression asNumber(QStringLiteral("^([0-9]+)\\.0$"));
    static const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
    const QRegularExpressionMatch m = asNumber.match(stored);
    if (!m.hasMatch())
        return stored;
    // With "57186001234.0", the 11 digits do not start 13..19, so the result is "057186001234".
    // "13912345678.0" stays "13912345678", and "86001234.0" stays "86001234".
    const QString digits = m.captured(1);
    // Local numbers have 7 or 8 digits and mobiles 11 starting 13..19; anything from 9
    // digits up is a trunk number whose 0 the number column dropped.
    if (digits.size() >= 9 && !mobile.match(digits).hasMatch())
        return QLatin1Char('0') + digits;
    return digits;
}

void repairStored(const QSqlDatabase& db)
{
    for (const char* name : {"LXDH", "SJ", "CZ"}) {
        const QString column = QString::fromLatin1(name);
        QSqlQuery q = Sql::exec(
            db, QStringLiteral("SELECT DISTINCT %1 FROM GYS_TAB WHERE %1 LIKE ?").arg(column), {QStringLiteral("%.0")});
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        q.finish();
        for (const QString& stored : std::as_const(found)) {
            const QString fixed = repaired(stored);
            // Updating by the old value changes every row holding it in one statement.
            if (fixed != stored)
                Sql::exec(db, QStringLiteral("UPDATE GYS_TAB SET %1 = ? WHERE %1 = ?").arg(column), {fixed, stored});
        }
    }
}

} // namespace PhoneRepairStep
