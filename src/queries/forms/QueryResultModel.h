#pragma once

#include "queries/QueryResult.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// A read-only grid over a query's rows: the columns to show, by key and caption. Numbers
// show as amount text (their edit role keeps the number, for footer sums and export),
// stored date-times as the shop's date text. A column of numbers gives its sum over every
// row as ColumnRoles::TotalRole, read once per result, so a long result's footer does not
// walk the grid.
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
    void setColumns(QList<Column> columns); // keeps the rows
    const QueryResult& result() const { return m_result; }
    const QList<Column>& columns() const { return m_columns; }
    int columnOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    double total(int column) const;

    QList<Column> m_columns;
    QVector<int> m_sourceColumns;
    QueryResult m_result;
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
