#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The rows of one SELECT, read a page at a time when they are asked for. Opening reads the
// first page and, in one more query over the whole result, the number of rows and the sums
// of the chosen columns, so a list of a million lines opens as quickly as one of ten and its
// footer still sums every row. The statement must order its rows completely (its ORDER BY
// ends with a unique key) and must not limit them itself: pages are its LIMIT and OFFSET.
// The row count and sums are those of the opening; a page read after rows were written or
// deleted shows the rows now at its place (rows past the end read as nulls), as a list read
// whole and refreshed would.
class PagedRows
{
public:
    static constexpr int pageSize = 200; // the default

    // Rows a page holds, for a list that shows few at a time (the next opening uses it).
    void setPageSize(int rows) { m_pageSize = rows > 0 ? rows : pageSize; }

    struct Statement
    {
        QString sql;
        QVariantList binds;
    };

    // Rows whose column holds the value count against the net sums (returns against sales).
    struct CountedAgainst
    {
        QString column;
        QVariant value;
    };

    // Throws DbError; the rows are then empty. sumColumns are column names of the result (a
    // name it does not have sums to 0).
    void open(const QSqlDatabase& db, Statement statement, const QStringList& sumColumns = {},
              const CountedAgainst& against = {});
    void clear();

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& name) const { return m_columns.indexOf(name); }
    // Reads the row's page when it is not held (a failure is logged and reads as nulls).
    QVariant at(int row, int column) const;
    QVariant value(int row, const QString& column) const { return at(row, columnIndex(column)); }
    // The sum over every row of a column named at the opening (0 for any other).
    double sum(const QString& column) const { return m_sums.value(column, 0.0); }
    // The same with the rows named at the opening counted against it (the plain sum without).
    double netSum(const QString& column) const { return m_netSums.value(column, sum(column)); }
    // Pages read since the opening, the first included (a measure for tests).
    int pagesRead() const { return m_pagesRead; }

private:
    QSqlQuery pageQuery(int page) const;
    void storePage(int page, QSqlQuery& query) const;

    QSqlDatabase m_db;
    Statement m_statement;
    QStringList m_columns;
    int m_size = 0;
    QHash<QString, double> m_sums;
    QHash<QString, double> m_netSums;
    mutable QHash<int, QVector<QVariant>> m_pages; // cells row after row, by page number
    mutable int m_pagesRead = 0;
    int m_pageSize = pageSize;
};
