#include "data/SqlDialect.h"

SqlDialect SqlDialect::forDriver(const QString& driverName)
{
    return SqlDialect(driverName == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite);
}

QString SqlDialect::columnType(ColumnType type) const
{
    const bool pg = m_engine == Engine::PostgreSQL;
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::DateTime:
        return QStringLiteral("TEXT");
    case ColumnType::Integer:
        return pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case ColumnType::Number:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColumnType::Boolean:
        return QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

QStringList SqlDialect::createTable(const TableDef& table, const QStringList& extraColumns) const
{
    QStringList columnSql;
    for (const ColumnDef& column : table.columns) {
        QString sql = column.name + QLatin1Char(' ') + columnType(column.type);
        if (column.required) {
            sql += QStringLiteral(" NOT NULL");
            if (column.type == ColumnType::Text)
                sql += QStringLiteral(" CHECK (") + column.name + QStringLiteral(" <> '')");
        }
        if (!column.defaultSql.isEmpty())
            sql += QStringLiteral(" DEFAULT ") + column.defaultSql;
        columnSql << sql;
    }
    for (const QString& extra : extraColumns)
        columnSql << extra + QStringLiteral(" TEXT");

    QStringList statements;
    statements << QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (") +
                      columnSql.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (const IndexDef& index : table.indexes) {
        const QString name = (index.unique ? QStringLiteral("UX_") : QStringLiteral("IX_")) + table.name +
                             QLatin1Char('_') + index.columns.join(QLatin1Char('_'));
        statements << QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE ") : QString()) +
                          QStringLiteral("INDEX ") + name + QStringLiteral(" ON ") + table.name + QStringLiteral(" (") +
                          index.columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return statements;
}
