/*
 * Builds statement fragments: a run of "?" marks, and column tests joined by " AND ".
 */
#include "replication/SqlText.h"

namespace {

QString joined(const QStringList& columns, const QString& test)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << c + test;
    // An empty column list gives an empty string.
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

namespace SqlText {

QString placeholders(int count)
{
    // A count of three gives "?, ?, ?"; zero or less gives an empty string.
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString keyCondition(const QStringList& keys)
{
    return joined(keys, QStringLiteral(" = ?"));
}

QString sameValues(const QStringList& columns)
{
    return joined(columns, QStringLiteral(" IS ?"));
}

} // namespace SqlText
