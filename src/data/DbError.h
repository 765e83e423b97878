#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

// Every database failure of the program. The code is the engine's own, except that a
// key violation is always 9729 whatever the engine reports, so callers test one number.
class DbError : public std::runtime_error
{
public:
    static constexpr int KeyViolation = 9729;
    // SQLite's SQLITE_FULL; PostgreSQL's disk_full (53100) is reported with it.
    static constexpr int DiskFull = 13;

    DbError(int code, const QString& text);
    static DbError fromSql(const QSqlError& error);

    int code() const { return m_code; }
    QString text() const { return m_text; }
    bool isKeyViolation() const { return m_code == KeyViolation; }

private:
    int m_code;
    QString m_text;
};
