/*
 * Keeps the filtered rows of one schema table in memory as a Qt table model, and writes edits back
 * one row at a time by SQLite rowid. select() builds the query from the filter, the order and the
 * schema's column list. Each Row holds its current values, the values last read, one changed bit
 * per column and a Clean, New or Modified state. setData and setValue convert input through
 * toStored and flag the column, and append() fills a new row from the TableSpec. post() writes
 * only the flagged columns inside a Transaction, reads the row back, and registers an undo so that
 * an enclosing rollback restores the Row as it was before the post.
 */
#include "data/TableObject.h"

#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <cmath>
#include <stdexcept>

// TableSpecs::find throws for an unknown object name. m_def is initialised from m_spec.table,
// which works only because m_spec is declared before m_def in the class.
TableObject::TableObject(const QString& objectName, QObject* parent, const QString& connection)
    : QAbstractTableModel(parent), m_spec(TableSpecs::find(objectName)), m_def(Schema::findTable(m_spec.table)),
      m_connection(connection)
{
    // A spec whose table the schema does not know leaves m_def null. Refusing here lets every
    // other method dereference m_def without a check.
    if (!m_def)
        throw std::invalid_argument("table object without a table: " + objectName.toStdString());
    setObjectName(objectName);
}

QSqlDatabase TableObject::database() const
{
    // The false argument leaves the named connection as it is rather than opening it, so the
    // connection must already be set up under m_connection.
    return QSqlDatabase::database(m_connection, false);
}

void TableObject::setFilter(const QString& where, const QVariantList& binds)
{
    // This only stores the filter; nothing is read again until select(). The binds fill the '?'
    // marks of where in order.
    m_filter = where;
    m_binds = binds;
}

void TableObject::setOrderBy(const QString& orderBy)
{
    m_orderBy = orderBy;
}

QString TableObject::columnList() const
{
    return m_def->columnNames().join(QStringLiteral(", "));
}

void TableObject::select()
{
    // rowid is fetched as column 0, ahead of the schema columns, so query column c + 1 holds
    // schema column c.
    QString sql = QStringLiteral("SELECT rowid, ") + columnList() + QStringLiteral(" FROM ") + m_def->name;
    if (!m_filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_filter;
    // Without an explicit order, rows come back in rowid order.
    sql += QStringLiteral(" ORDER BY ") + (m_orderBy.isEmpty() ? QStringLiteral("rowid") : m_orderBy);
    QSqlQuery query = Sql::exec(database(), sql, m_binds);

    // The rows are built in a local vector and swapped in only after the query has been read, so a
    // DbError from Sql::exec leaves the model and its pending edits untouched.
    QVector<Row> rows;
    const int n = m_def->columns.size();
    while (query.next()) {
        Row row;
        row.rowid = query.value(0).toLongLong();
        row.values.resize(n);
        for (int c = 0; c < n; ++c)
            row.values[c] = query.value(c + 1);
        // stored keeps the values as read, and cancel() restores them; every changed bit starts
        // clear.
        row.stored = row.values;
        row.changed = QBitArray(n);
        rows.append(std::move(row));
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// m_orderBy is kept; only the rows, the filter and the binds are dropped.
void TableObject::clear()
{
    beginResetModel();
    m_rows.clear();
    m_filter.clear();
    m_binds.clear();
    endResetModel();
}

int TableObject::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so any valid parent has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TableObject::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_def->columns.size());
}

// EditRole returns the stored value unchanged, and DisplayRole returns text formatted by column
// type. Any other role gives an empty QVariant.
QVariant TableObject::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const QVariant& v = m_rows.at(index.row()).values.at(index.column());
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return QVariant();
    // A NULL shows as empty text, not as 0 or as an invalid date.
    if (v.isNull())
        return QString();
    switch (m_def->columns.at(index.column()).type) {
    case ColumnType::Number:
        return TextFormat::amountText(v.toDouble());
    case ColumnType::Date:
        // Dates are held as ISO text (see toStored), so they are parsed before being formatted for
        // display.
        return TextFormat::dateText(TextFormat::fromIsoDate(v.toString()));
    case ColumnType::DateTime:
        return TextFormat::dateTimeText(TextFormat::fromIsoDateTime(v.toString()));
    default:
        return v;
    }
}

// Brings a value into its stored form: ISO text for dates, 1 or 0 for booleans, qlonglong or
// double for numbers. *ok is false when the input cannot be read as that type. A null input gives
// NULL with *ok true. Empty or blank text also gives NULL for Integer, Number, Date and DateTime
// columns, but stays text in a Text column and becomes 0 in a Boolean one.
QVariant TableObject::toStored(ColumnType type, const QVariant& value, bool* ok)
{
    *ok = true;
    if (value.isNull())
        return QVariant();
    // isText decides between parsing the trimmed text and converting the variant directly. For
    // example, " 12 " in an Integer column parses as 12.
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = value.toString().trimmed();
    switch (type) {
    case ColumnType::Text:
        // Text is kept as given, untrimmed.
        return value.toString();
    case ColumnType::Integer: {
        if (isText && text.isEmpty())
            return QVariant();
        const qlonglong v = isText ? text.toLongLong(ok) : value.toLongLong(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case ColumnType::Number: {
        if (isText && text.isEmpty())
            return QVariant();
        const double v = isText ? text.toDouble(ok) : value.toDouble(ok);
        *ok = *ok && std::isfinite(v); // toDouble reads "nan" and "inf"
        return *ok ? QVariant(v) : QVariant();
    }
    // A real bool maps to 1 or 0. A text must be one of the listed words, compared
    // case-insensitively after trimming, so "YES" gives 1, "" gives 0 and "maybe" fails. Any other
    // type counts as 1 when its int value is nonzero.
    case ColumnType::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        if (isText) {
            static const QStringList yes = {QStringLiteral("是"), QStringLiteral("1"), QStringLiteral("yes"),
                                            QStringLiteral("true")};
            static const QStringList no = {QString(), QStringLiteral("否"), QStringLiteral("0"), QStringLiteral("no"),
                                           QStringLiteral("false")};
            if (yes.contains(text, Qt::CaseInsensitive))
                return 1;
            if (no.contains(text, Qt::CaseInsensitive))
                return 0;
            *ok = false;
            return QVariant();
        }
        return value.toInt(ok) != 0 ? 1 : 0;
    // QDate and QDateTime inputs are used directly. Text is tried as ISO first, then as yyyy-M-d,
    // which also accepts a month and day without leading zeros.
    case ColumnType::Date: {
        QDate date;
        if (value.typeId() == QMetaType::QDate)
            date = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else if (text.isEmpty())
            return QVariant();
        else {
            date = TextFormat::fromIsoDate(text);
            if (!date.isValid())
                date = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
        }
        *ok = date.isValid();
        return *ok ? QVariant(TextFormat::isoDate(date)) : QVariant();
    }
    // A bare date becomes midnight of that day. Text falls back to yyyy-M-d H:m:s, so unpadded
    // fields still parse.
    case ColumnType::DateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (text.isEmpty())
            return QVariant();
        else {
            dt = TextFormat::fromIsoDateTime(text);
            if (!dt.isValid())
                dt = QDateTime::fromString(text, QStringLiteral("yyyy-M-d H:m:s"));
        }
        *ok = dt.isValid();
        return *ok ? QVariant(TextFormat::isoDateTime(dt)) : QVariant();
    }
    }
    // This is reached only for a type the switch does not list, and the value passes through
    // unchanged.
    return value;
}

// A value that toStored rejects returns false before the row is touched, so a failed edit leaves
// both the value and its changed bit as they were.
bool TableObject::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    bool ok = false;
    const QVariant stored = toStored(m_def->columns.at(index.column()).type, value, &ok);
    if (!ok)
        return false;
    Row& row = m_rows[index.row()];
    row.values[index.column()] = stored;
    // post() decides what to write from the changed bit, not by comparing with stored. Setting a
    // column back to its stored value therefore still sends it.
    row.changed.setBit(index.column());
    // A New row stays New, so post() still inserts it.
    if (row.state == State::Clean)
        row.state = State::Modified;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TableObject::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_def->columns.size())
        return m_def->columns.at(section).name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Every valid cell is editable; there is no read-only column here.
Qt::ItemFlags TableObject::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// The mutating methods throw std::out_of_range for a bad index, while value(), isNew() and
// isModified() return an empty value or false instead.
void TableObject::checkRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        throw std::out_of_range("table object row out of range");
}

// An unknown column or an out-of-range row gives an invalid QVariant.
QVariant TableObject::value(int row, const QString& column) const
{
    const int c = fieldIndex(column);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return QVariant();
    return m_rows.at(row).values.at(c);
}

// For an out-of-range row, index() gives an invalid index, which setData rejects. The result is
// false rather than an exception.
bool TableObject::setValue(int row, const QString& column, const QVariant& value)
{
    const int c = fieldIndex(column);
    if (c < 0)
        return false;
    return setData(index(row, c), value, Qt::EditRole);
}

// A linear scan using QVariant equality on the current, possibly edited, values. It returns the
// first match, or -1 for no match or an unknown column.
int TableObject::findRow(const QString& column, const QVariant& value) const
{
    const int c = fieldIndex(column);
    if (c < 0)
        return -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).values.at(c) == value)
            return r;
    }
    return -1;
}

// Flags every column it fills as changed, so post() sends it. Names the table lacks are skipped
// silently, and a later setting for the same column overwrites an earlier one.
void TableObject::applyInsertDefaults(Row& row)
{
    auto set = [&](const QString& column, const QVariant& value) {
        const int c = fieldIndex(column);
        if (c < 0)
            return;
        row.values[c] = value;
        row.changed.setBit(c);
    };
    if (m_spec.sequence != 0) {
        set(m_spec.numberColumn, Sequences::takePlain(m_spec.sequence, database()));
    }
    for (const auto& d : m_spec.defaults)
        set(d.first, d.second);
    if (m_spec.branchDefault)
        set(QStringLiteral("QYBH"), ChangeMarks::ownBranch(database()));
}

int TableObject::append()
{
    Row row;
    const int n = m_def->columns.size();
    // stored is all nulls because nothing is in the database yet. cancel() removes a New row
    // rather than restoring it.
    row.values.resize(n);
    row.stored.resize(n);
    row.changed = QBitArray(n);
    row.state = State::New;
    applyInsertDefaults(row); // may throw: then no row is added

    // rowid stays -1 until post() learns it from the insert.
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(std::move(row));
    endInsertRows();
    return at;
}

bool TableObject::isNew(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).state == State::New;
}

bool TableObject::isModified(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).state == State::Modified;
}

bool TableObject::hasPendingChanges() const
{
    for (const Row& row : m_rows) {
        if (row.state != State::Clean)
            return true;
    }
    return false;
}

// Reads the columns without rowid, so index c matches schema column c. When no row comes back, it
// was deleted and DbError is thrown.
QVector<QVariant> TableObject::readRow(qint64 rowid) const
{
    QSqlQuery query = Sql::exec(database(),
                                QStringLiteral("SELECT ") + columnList() + QStringLiteral(" FROM ") + m_def->name +
                                    QStringLiteral(" WHERE rowid = ?"),
                                {rowid});
    if (!query.next())
        throw DbError(-1, QStringLiteral("该记录已被删除，修改未能保存"));
    QVector<QVariant> values(m_def->columns.size());
    for (int c = 0; c < values.size(); ++c)
        values[c] = query.value(c);
    return values;
}

void TableObject::post(int rowIndex)
{
    checkRow(rowIndex);
    Row& row = m_rows[rowIndex];
    // With mark set, every post stamps UP_STATE, so even a Clean row with no edits gets an UPDATE.
    // Without a mark and with no edits, no SQL is written and the row is only read back. A table
    // with no UP_STATE column gets -1 and is skipped.
    const int markColumn = m_spec.mark ? fieldIndex(QStringLiteral("UP_STATE")) : -1;
    if (markColumn >= 0) {
        row.values[markColumn] = UpState::pending();
        row.changed.setBit(markColumn);
    }

    QStringList columns;
    QVariantList binds;
    for (int c = 0; c < row.values.size(); ++c) {
        if (!row.changed.testBit(c))
            continue;
        // A new row sends only what it has, so the column defaults fill the rest.
        if (row.state == State::New && row.values.at(c).isNull())
            continue;
        columns << m_def->columns.at(c).name;
        binds << row.values.at(c);
    }

    // Nested inside a caller's transaction, this one is a savepoint. readRow runs inside it, so
    // the values kept are exactly what the write left, including the defaults the insert filled
    // in.
    Transaction tx(database());
    qint64 rowid = row.rowid;
    if (row.state == State::New) {
        QString sql;
        // A new row that has only NULLs uses DEFAULT VALUES, because an INSERT needs at least one
        // column in its list.
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO ") + m_def->name + QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO ") + m_def->name + QStringLiteral(" (") +
                  columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                  QLatin1Char(')');
        }
        QSqlQuery query = Sql::exec(database(), sql, binds);
        // For an insert, the new rowid comes from lastInsertId. For an update, rowid keeps
        // row.rowid.
        rowid = query.lastInsertId().toLongLong();
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral(" = ?");
        // The rowid bind goes last, to match the WHERE clause's '?' after the SET marks.
        binds << row.rowid;
        const QSqlQuery update = Sql::exec(database(),
                                           QStringLiteral("UPDATE ") + m_def->name + QStringLiteral(" SET ") +
                                               sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
                                           binds);
        // Deleted meanwhile by another statement: saving nothing must not look like a save.
        if (update.numRowsAffected() != 1)
            throw DbError(-1, QStringLiteral("该记录已被删除，修改未能保存"));
    }
    // Anything thrown before commit lets tx's destructor roll back while the Row is still
    // unchanged, so its edits stay pending.
    const QVector<QVariant> stored = readRow(rowid);
    tx.commit();

    // Inside a caller's transaction the save lasts only if that one commits: on its rollback
    // the row is pending again, with the edits it had.
    const Row before = row;
    // QPointer lets the undo skip a model that was destroyed before the rollback. The row is found
    // again by rowid, since its index may have moved. For a new row, before keeps rowid -1 and
    // state New, so a rollback turns it back into an unsaved insert.
    QPointer<TableObject> self(this);
    // This is registered after tx.commit(). When post ran outside any transaction, no level is
    // open and onRollback drops the undo. Inside a caller's transaction, the undo runs only if
    // that transaction rolls back.
    Transaction::onRollback(database(), [self, before, rowid] {
        if (!self)
            return;
        for (int r = 0; r < self->m_rows.size(); ++r) {
            if (self->m_rows.at(r).rowid != rowid)
                continue;
            self->m_rows[r] = before;
            Q_EMIT self->dataChanged(self->index(r, 0), self->index(r, self->columnCount() - 1));
            return;
        }
    });

    row.rowid = rowid;
    // The row takes the values read back, so columns the database filled in become visible and the
    // edit bits clear.
    row.values = stored;
    row.stored = stored;
    row.changed.fill(false);
    row.state = State::Clean;
    Q_EMIT dataChanged(index(rowIndex, 0), index(rowIndex, columnCount() - 1));
}

void TableObject::reread(int rowIndex)
{
    checkRow(rowIndex);
    Row& row = m_rows[rowIndex];
    if (row.state != State::Clean)
        return; // unposted edits are the person's, not to be overwritten
    // readRow throws DbError for a deleted row, and the row then keeps its old values.
    row.values = readRow(row.rowid);
    row.stored = row.values;
    Q_EMIT dataChanged(index(rowIndex, 0), index(rowIndex, columnCount() - 1));
}

void TableObject::postAll()
{
    // Rows posted before a failing one were rolled back with it: they must stay pending.
    const QVector<Row> before = m_rows;
    try {
        // Each post's own transaction becomes a savepoint here, so its undo moves up into tx. Rows
        // are posted in index order, and post never removes a row, so the indexes stay valid
        // through the loop.
        Transaction tx(database());
        for (int r = 0; r < m_rows.size(); ++r) {
            if (m_rows.at(r).state != State::Clean)
                post(r);
        }
        tx.commit();
    } catch (...) {
        // By the time this runs, tx's destructor has already rolled back and run the undos.
        // Assigning the copy then brings back every row exactly as it was, including rows that
        // were never posted.
        m_rows = before;
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        throw;
    }
}

// A New row has no stored values to return to, so it is taken out of the model.
void TableObject::cancel(int rowIndex)
{
    checkRow(rowIndex);
    Row& row = m_rows[rowIndex];
    if (row.state == State::New) {
        beginRemoveRows(QModelIndex(), rowIndex, rowIndex);
        m_rows.removeAt(rowIndex);
        endRemoveRows();
        return;
    }
    row.values = row.stored;
    row.changed.fill(false);
    row.state = State::Clean;
    Q_EMIT dataChanged(index(rowIndex, 0), index(rowIndex, columnCount() - 1));
}

void TableObject::cancelAll()
{
    // The loop runs from the end because cancel removes New rows, which would shift the indexes of
    // the rows after them.
    for (int r = static_cast<int>(m_rows.size()) - 1; r >= 0; --r) {
        if (m_rows.at(r).state != State::Clean)
            cancel(r);
    }
}

// A row that exists in the database is deleted by rowid through ChangeMarks::remove. If that
// throws, the row stays in the model. A New row exists only in memory and is simply dropped.
void TableObject::remove(int rowIndex)
{
    checkRow(rowIndex);
    const Row& row = m_rows.at(rowIndex);
    if (row.state != State::New) {
        // The tombstone carries the keys as stored, even when they were typed over.
        ChangeMarks::remove(database(), m_def->name, QStringLiteral("rowid = ?"), {row.rowid});
    }
    beginRemoveRows(QModelIndex(), rowIndex, rowIndex);
    m_rows.removeAt(rowIndex);
    endRemoveRows();
}
