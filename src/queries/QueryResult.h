#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

// The rows one query returned, columns by name. The same shape whether the shop's own
// database or the chain's server answered, so a window and a test read both alike.
struct QueryResult
{
    QStringList columns;
    QVector<QVariant> cells; // row after row, columns.size() values each

    int size() const { return columns.isEmpty() ? 0 : static_cast<int>(cells.size() / columns.size()); }
    bool isEmpty() const { return cells.isEmpty(); }
    int columnIndex(const QString& column) const { return columns.indexOf(column); }
    QVariant at(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    double number(int row, const QString& column) const; // null or unreadable: 0
    double sum(const QString& column) const;

    // Reads every row of an executed query.
    static QueryResult read(QSqlQuery& query);

    QJsonObject toJson() const;
    static QueryResult fromJson(const QJsonObject& json);
};
