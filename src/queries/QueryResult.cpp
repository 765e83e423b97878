#include "queries/QueryResult.h"

#include "common/StoredNumber.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>

QVariant QueryResult::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (row < 0 || row >= rows.size() || c < 0)
        return {};
    return rows.at(row).value(c);
}

double QueryResult::number(int row, const QString& column) const
{
    return StoredNumber::read(value(row, column), 0.0).value_or(0.0);
}

double QueryResult::sum(const QString& column) const
{
    double total = 0;
    for (int r = 0; r < rows.size(); ++r)
        total += number(r, column);
    return total;
}

QueryResult QueryResult::read(QSqlQuery& query)
{
    QueryResult result;
    const QSqlRecord record = query.record();
    const int n = record.count();
    for (int i = 0; i < n; ++i)
        result.columns << record.fieldName(i).toUpper();
    while (query.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = query.value(i);
        result.rows.append(std::move(row));
    }
    return result;
}

QJsonObject QueryResult::toJson() const
{
    QJsonArray rowArray;
    for (const auto& row : rows) {
        QJsonArray cells;
        for (const QVariant& v : row)
            cells.append(QJsonValue::fromVariant(v));
        rowArray.append(cells);
    }
    return QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(columns)},
                       {QStringLiteral("rows"), rowArray}};
}

QueryResult QueryResult::fromJson(const QJsonObject& json)
{
    QueryResult result;
    for (const QJsonValue& c : json.value(QStringLiteral("columns")).toArray())
        result.columns << c.toString();
    for (const QJsonValue& r : json.value(QStringLiteral("rows")).toArray()) {
        QVector<QVariant> row;
        for (const QJsonValue& cell : r.toArray())
            row.append(cell.toVariant());
        row.resize(result.columns.size());
        result.rows.append(std::move(row));
    }
    return result;
}
