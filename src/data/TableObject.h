#pragma once

#include "data/SchemaDef.h"
#include "data/TableSpecs.h"

#include <QAbstractTableModel>
#include <QBitArray>
#include <QSqlDatabase>
#include <QVariantList>
#include <QVector>

// A table object (TB_*): the rows of one shop table that match a filter, editable in
// memory and written back row by row. It carries the numbering and defaults of a new row,
// the change mark written with every post, and the tombstone written with every delete,
// as its TableSpec sets out. Rows are addressed by SQLite's rowid, so tables without a unique
// key (receipt lines) are edited safely too.
//
// Nothing is read until select(): the goods table is far too large to load at start-up,
// and every window asks for the rows it shows.
class TableObject : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableObject(const QString& objectName, QObject* parent = nullptr,
                         const QString& connection = QStringLiteral("myodbc"));

    const TableSpec& spec() const { return m_spec; }
    const TableDef& def() const { return *m_def; }
    QSqlDatabase database() const;

    // where is SQL over this table's own columns with '?' for every value.
    void setFilter(const QString& where, const QVariantList& binds = {});
    void setOrderBy(const QString& orderBy);
    QString filter() const { return m_filter; }
    void select(); // reloads; drops unposted edits. Throws DbError.
    void clear();  // no rows, no filter

    // The model.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int fieldIndex(const QString& column) const { return m_def->columnIndex(column); }
    QVariant value(int row, const QString& column) const;
    // Converts to the column's type; returns false (and changes nothing) for a value that
    // is not of that type, such as a text that is not a number for a number column.
    bool setValue(int row, const QString& column, const QVariant& value);
    int findRow(const QString& column, const QVariant& value) const;

    // Adds a new row at the end with its number and defaults; returns its index. The
    // number is used up even if the row is never posted. Throws DbError.
    int append();
    bool isNew(int row) const;
    bool isModified(int row) const;
    bool hasPendingChanges() const;

    // Writes the row (new or not, changed or not), marked "待更新". On failure the row
    // keeps its edits and DbError is thrown. Inside a caller's Transaction that later rolls
    // back, the row is pending again with its edits.
    void post(int row);
    // Writes every pending row in one transaction: all of them or, on failure, none, and
    // then every row keeps its edits.
    void postAll();
    // Reads a posted row again, after another statement (the stock ledger) changed it.
    void reread(int row);
    // Drops a new row, or restores the stored values of a changed one.
    void cancel(int row);
    void cancelAll();
    // Deletes the row with its tombstone in one transaction. Throws DbError.
    void remove(int row);

    // Converts a value to what the column stores; invalid when it does not fit.
    static QVariant toStored(ColumnType type, const QVariant& value, bool* ok);

private:
    enum class State { Clean, New, Modified };
    struct Row
    {
        qint64 rowid = -1;
        QVector<QVariant> values;
        QVector<QVariant> stored; // as read from the database
        QBitArray changed;
        State state = State::Clean;
    };

    QString columnList() const;
    QVector<QVariant> readRow(qint64 rowid) const;
    void applyInsertDefaults(Row& row);
    void checkRow(int row) const;

    TableSpec m_spec;
    const TableDef* m_def;
    QString m_connection;
    QString m_filter;
    QVariantList m_binds;
    QString m_orderBy;
    QVector<Row> m_rows;
};
