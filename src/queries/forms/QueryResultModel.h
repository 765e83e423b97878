#pragma once

#include "data/PagedRows.h"
#include "queries/QueryResult.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// A read-only grid over a query's rows: the columns to show, by key and caption. Numbers
// show as amount text (their edit role keeps the number, for footer sums and export),
// stored date-times as the shop's date text. A column of numbers gives its sum over every
// row as ColumnRoles::TotalRole, read once per result, so a long result's footer does not
// walk the grid. The rows are either a whole result (the chain's server answers so) or a
// statement over the shop's own database read a page at a time as they are shown, whose
// sums come from one query over all its rows.
class QueryResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind { Text, Number, DateTime };
    struct Column
    {
        QString key;
        QString caption;
        Kind kind = Kind::Text;
    };

    explicit QueryResultModel(QList<Column> columns, QObject* parent = nullptr);

    void setResult(QueryResult result);
    // Lists the statement's rows a page at a time. Throws DbError; the list is then empty.
    void setPagedResult(const QSqlDatabase& db, PagedRows::Statement statement);
    // Rows whose column holds the text count against the sums of a paged list
    // (ColumnRoles::NetTotalRole), as the footer counts them; set before the rows.
    void setNegatedRows(const QString& key, const QString& text) { m_negated = {key, text}; }
    void setColumns(QList<Column> columns); // keeps the rows
    // The whole result given to setResult (empty while the rows are paged).
    const QueryResult& result() const { return m_result; }
    bool isPaged() const { return m_paged; }
    // A value of a row by the result's column name, whichever way the rows are held.
    QVariant value(int row, const QString& key) const;
    // Pages of a paged list read since it was filled (a measure for tests).
    int pagesRead() const { return m_pages.pagesRead(); }
    const QList<Column>& columns() const { return m_columns; }
    int columnOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    double total(int column) const;
    QVariant cell(int row, int sourceColumn) const;
    int sourceColumnOf(const QString& key) const;
    void mapColumns();

    QList<Column> m_columns;
    QVector<int> m_sourceColumns;
    QueryResult m_result;
    PagedRows m_pages;
    PagedRows::CountedAgainst m_negated;
    bool m_paged = false;
    mutable QHash<int, double> m_totals; // by shown column, for the current result
};

// Shorthands for the column lists of the windows.
inline QueryResultModel::Column textColumn(const char* key, const char* caption)
{
    return {QString::fromLatin1(key), QString::fromUtf8(caption), QueryResultModel::Kind::Text};
}
inline QueryResultModel::Column numberColumn(const char* key, const char* caption)
{
    return {QString::fromLatin1(key), QString::fromUtf8(caption), QueryResultModel::Kind::Number};
}
inline QueryResultModel::Column timeColumn(const char* key, const char* caption)
{
    return {QString::fromLatin1(key), QString::fromUtf8(caption), QueryResultModel::Kind::DateTime};
}
