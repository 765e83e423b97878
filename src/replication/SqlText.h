#pragma once

#include <QString>
#include <QStringList>

// Fragments of statements built from column names that are constants of our code; every
// value they stand for is bound as '?'.
namespace SqlText {

// "?, ?, ?"
QString placeholders(int count);
// "A = ? AND B = ?": the row named by these keys.
QString keyCondition(const QStringList& keys);
// "A IS ? AND B IS ?": equal also when both are null.
QString sameValues(const QStringList& columns);

} // namespace SqlText
