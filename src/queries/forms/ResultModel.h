#pragma once

#include "queries/QueryResult.h"

#include <QAbstractTableModel>
#include <QList>

// A read-only grid over a query's rows: the columns to show, by key and caption. Numbers
// show as amount text (their edit role keeps the number, for footer sums and export),
// stored date-times as the shop's date text.
class ResultModel : public QAbstractTableModel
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

    explicit ResultModel(QList<Column> columns, QObject* parent = nullptr);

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
    QList<Column> m_columns;
    QVector<int> m_sourceColumns;
    QueryResult m_result;
};

// Shorthands for the column lists of the windows.
inline ResultModel::Column textColumn(const char* key, const char* caption)
{
    return {QString::fromLatin1(key), QString::fromUtf8(caption), ResultModel::Kind::Text};
}
inline ResultModel::Column numberColumn(const char* key, const char* caption)
{
    return {QString::fromLatin1(key), QString::fromUtf8(caption), ResultModel::Kind::Number};
}
inline ResultModel::Column timeColumn(const char* key, const char* caption)
{
    return {QString::fromLatin1(key), QString::fromUtf8(caption), ResultModel::Kind::DateTime};
}
