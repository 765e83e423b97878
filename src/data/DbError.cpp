#include "data/DbError.h"

#include "data/ShopDatabase.h"

#include <QSqlError>
#include <QStringList>

namespace {

// SQLite: SQLITE_CONSTRAINT_UNIQUE (2067) and _PRIMARYKEY (1555); _NOTNULL (1299) and
// _CHECK (275) too, because our schema puts those only on unique key columns (a key must
// not be empty); the primary code 19 with the engine's text when extended codes are off.
// PostgreSQL: SQLSTATE 23505 (unique), 23502 (not null), 23514 (check).
bool engineReportsKeyViolation(const QSqlError& error)
{
    static const QStringList codes = {QStringLiteral("2067"),  QStringLiteral("1555"),  QStringLiteral("1299"),
                                      QStringLiteral("275"),   QStringLiteral("23505"), QStringLiteral("23502"),
                                      QStringLiteral("23514")};
    const QString native = error.nativeErrorCode();
    if (codes.contains(native))
        return true;
    if (native == QLatin1String("19"))
        return error.databaseText().contains(QLatin1String("constraint failed"));
    return false;
}

} // namespace

DbError::DbError(int code, const QString& text) : std::runtime_error(text.toStdString()), m_code(code), m_text(text)
{
}

DbError DbError::fromSql(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (engineReportsKeyViolation(error))
        return DbError(KeyViolation, text);
    bool ok = false;
    int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        code = -1;
    // The engine says it in English ("database or disk is full"); the person at the till
    // must read what happened and what to do.
    if (code == DiskFull || error.nativeErrorCode() == QLatin1String("53100"))
        return DbError(DiskFull, ShopDatabase::diskFullText());
    return DbError(code, text);
}
