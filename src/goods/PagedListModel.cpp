/*
 * Shows the rows of one statement through PagedRows under a fixed list of columns. setStatement
 * opens the rows and asks for sums of the number columns' keys. It then maps each shown column to
 * the statement's column of the same name in m_sourceColumns. data() reads a cell through that map
 * and formats it by the column's kind, and headerData() serves the footer sums kept by the rows.
 * After clear() or a failed setStatement, every entry of the map is -1.
 */
#include "goods/PagedListModel.h"

#include "common/ColumnRoles.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"

PagedListModel::PagedListModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    // Every shown column starts unmapped until a statement names its columns.
    m_sourceColumns.fill(-1, m_columns.size());
}

void PagedListModel::setStatement(const QSqlDatabase& db, PagedRows::Statement statement)
{
    // Only the keys of Number and Entered columns are handed to PagedRows to be summed for the
    // footer.
    QStringList sums;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (isNumber(c))
            sums << m_columns.at(c).key;
    }
    beginResetModel();
    m_sourceColumns.fill(-1, m_columns.size());
    // The open runs inside the reset so views let go of the old rows first. On a throw the reset
    // is still ended before rethrowing, and every column is left at -1.
    try {
        m_rows.open(db, std::move(statement), sums, m_negated);
    } catch (...) {
        endResetModel();
        throw;
    }
    // The columns are mapped only after the open succeeds, since columnIndex looks at the newly
    // opened statement.
    for (int c = 0; c < m_columns.size(); ++c)
        m_sourceColumns[c] = m_rows.columnIndex(m_columns.at(c).key);
    endResetModel();
}

void PagedListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_sourceColumns.fill(-1, m_columns.size());
    endResetModel();
}

int PagedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int PagedListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

bool PagedListModel::isNumber(int section) const
{
    if (section < 0 || section >= m_columns.size())
        return false;
    const Kind kind = m_columns.at(section).kind;
    return kind == Kind::Number || kind == Kind::Entered;
}

QVariant PagedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant stored = m_rows.at(index.row(), m_sourceColumns.at(index.column()));
    switch (m_columns.at(index.column()).kind) {
    // A null Entered cell stays blank. Any other value falls through to Number, so a stored value
    // that cannot be read shows the 0 amount text.
    case Kind::Entered:
        if (stored.isNull())
            return {};
        [[fallthrough]];
    case Kind::Number: {
        // An unreadable figure counts as nothing, as a footer summing the rows would count it.
        const double n = StoredNumber::read(stored, 0.0).value_or(0.0);
        // The edit role gives the figure as a double, for example 12.5. The display role gives its
        // amount text.
        return role == Qt::EditRole ? QVariant(n) : QVariant(TextFormat::amountText(n));
    }
    case Kind::Date: {
        const QDate d = TextFormat::fromIsoDate(stored.toString());
        // A stored value that is not an ISO date is shown as stored rather than blank.
        return d.isValid() ? QVariant(TextFormat::dateText(d)) : stored;
    }
    case Kind::DateTime: {
        const QDateTime t = TextFormat::fromIsoDateTime(stored.toString());
        return t.isValid() ? QVariant(TextFormat::dateTimeText(t)) : stored;
    }
    case Kind::Text:
        break;
    }
    return stored;
}

QVariant PagedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only number columns answer the total roles, and NumericRole tells a footer which columns to
    // sum. The sums cover the whole statement, however many pages have been read.
    if (orientation == Qt::Horizontal && isNumber(section)) {
        const QString& key = m_columns.at(section).key;
        if (role == ColumnRoles::TotalRole)
            return m_rows.sum(key);
        if (role == ColumnRoles::NetTotalRole)
            return m_rows.netSum(key);
        if (role == ColumnRoles::NumericRole)
            return true;
    }
    // Every other role or orientation falls back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}
