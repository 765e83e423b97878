/*
 * Gives each row of the slip lines and count rows still carrying HH 0 a line number, then lets
 * their model rows copy the number of the line for the same goods; every row changed is marked
 * 待更新.
 */
#include "data/LineNumbersStep.h"

#include "data/Sql.h"
#include "data/SqlDialect.h"

namespace LineNumbersStep {

void numberOldLines(const QSqlDatabase& db)
{
    const QString order = SqlDialect::forDriver(db.driverName()).rowKey();
    // Counted among all rows of the group, which the update itself does not change.
    const auto number = [&](const QString& lines, const QString& group) {
        // HH becomes the count of rows in the same group whose row key is not larger: keys 5, 9
        // and 12 in one slip become 1, 2 and 3.
        Sql::execRaw(db, QStringLiteral("UPDATE %1 SET UP_STATE = '待更新', HH = (SELECT COUNT(*) FROM %1 B WHERE "
                                        "B.%2 = %1.%2 AND B.%3 <= %1.%3) WHERE HH = 0")
                             .arg(lines, group, order));
    };
    const auto follow = [&](const QString& models, const QString& lines, const QString& group) {
        // A model row takes the smallest HH among lines of the same group and goods, or 0 when
        // there is no such line.
        Sql::execRaw(db, QStringLiteral("UPDATE %1 SET UP_STATE = '待更新', HH = COALESCE((SELECT MIN(L.HH) FROM %2 L "
                                        "WHERE L.%3 = %1.%3 AND L.SPBH = %1.SPBH), 0) WHERE HH = 0")
                             .arg(models, lines, group));
    };
    // Lines are numbered before their model rows, since follow reads the lines' new HH.
    number(QStringLiteral("JTHMX_TAB"), QStringLiteral("DJH"));
    follow(QStringLiteral("JTHXHMX_TAB"), QStringLiteral("JTHMX_TAB"), QStringLiteral("DJH"));
    number(QStringLiteral("PDJL_TAB"), QStringLiteral("PC"));
    follow(QStringLiteral("PDMX_TAB"), QStringLiteral("PDJL_TAB"), QStringLiteral("PC"));
}

MigrationStep make()
{
    return MigrationStep{{}, {}, numberOldLines};
}

} // namespace LineNumbersStep
