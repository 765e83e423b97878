/*
 * Holds query rows as one flat row-major vector of cells plus a column list. The rows are filled
 * from an executed QSqlQuery or from JSON and read by row and column index or by name.
 */
#include "queries/QueryResult.h"

#include "common/StoredNumber.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QSqlRecord>

QVariant QueryResult::at(int row, int column) const
{
    // Any index out of range, including the -1 that columnIndex returns for an unknown name, gives
    // a null QVariant instead of failing.
    if (row < 0 || row >= size() || column < 0 || column >= columns.size())
        return {};
    // With 3 columns, row 2 column 1 is cell 2 * 3 + 1 = 7.
    return cells.at(row * columns.size() + column);
}

QVariant QueryResult::value(int row, const QString& column) const
{
    return at(row, columnIndex(column));
}

double QueryResult::number(int row, const QString& column) const
{
    return StoredNumber::read(value(row, column), 0.0).value_or(0.0);
}

double QueryResult::sum(const QString& column) const
{
    double total = 0;
    for (int r = 0; r < size(); ++r)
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
        for (int i = 0; i < n; ++i)
            result.cells.append(query.value(i));
    }
    return result;
}

QJsonObject QueryResult::toJson() const
{
    QJsonArray rowArray;
    for (int r = 0; r < size(); ++r) {
        QJsonArray row;
        for (int c = 0; c < columns.size(); ++c)
            row.append(QJsonValue::fromVariant(at(r, c)));
        rowArray.append(row);
    }
    return QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(columns)},
                       {QStringLiteral("rows"), rowArray}};
}

QueryResult QueryResult::fromJson(const QJsonObject& json)
{
    QueryResult result;
    for (const QJsonValue& c : json.value(QStringLiteral("columns")).toArray())
        result.columns << c.toString();
    const int n = result.columns.size();
    for (const QJsonValue& r : json.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray row = r.toArray();
        for (int c = 0; c < n; ++c)
            result.cells.append(c < row.size() ? row.at(c).toVariant() : QVariant());
    }
    return result;
}
