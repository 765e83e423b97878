/*
 * Table model over either a whole QueryResult or a PagedRows cursor, with m_paged choosing which
 * one, and with a fixed list of display columns matched to source columns by key. setResult and
 * setPagedResult reset the model and rebuild m_sourceColumns through mapColumns, which also drops
 * the cached totals. data formats numbers and date-times for display and gives numbers back as
 * doubles in the edit role. Footer totals come through headerData: a whole result is summed once
 * and cached, while a paged result asks PagedRows, which also gives a net sum when m_negated names
 * a column.
 */
#include "queries/forms/QueryResultModel.h"

#include "common/ColumnRoles.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"

QueryResultModel::QueryResultModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    // Every display column starts unmapped (-1) until a result arrives.
    m_sourceColumns.fill(-1, m_columns.size());
}

void QueryResultModel::setResult(QueryResult result)
{
    beginResetModel();
    m_pages.clear();
    m_paged = false;
    m_result = std::move(result);
    mapColumns();
    endResetModel();
}

void QueryResultModel::setPagedResult(const QSqlDatabase& db, PagedRows::Statement statement)
{
    // Each Number column's key is handed to the pages so that its sum is known without the model
    // reading every row.
    QStringList sums;
    for (const Column& c : m_columns) {
        if (c.kind == Kind::Number)
            sums << c.key;
    }
    beginResetModel();
    m_result = {};
    m_paged = true;
    // If opening throws, the reset is still finished, with columns mapped against the empty pages,
    // before the exception is rethrown. This keeps every beginResetModel matched by an
    // endResetModel.
    try {
        m_pages.open(db, std::move(statement), sums, m_negated);
    } catch (...) {
        mapColumns();
        endResetModel();
        throw;
    }
    mapColumns();
    endResetModel();
}

void QueryResultModel::setColumns(QList<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    mapColumns();
    endResetModel();
}

void QueryResultModel::mapColumns()
{
    // The cached totals belong to the previous result or columns, so they are dropped here.
    m_totals.clear();
    m_sourceColumns.fill(-1, m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        m_sourceColumns[c] = sourceColumnOf(m_columns.at(c).key);
}

int QueryResultModel::sourceColumnOf(const QString& key) const
{
    return m_paged ? m_pages.columnIndex(key) : m_result.columnIndex(key);
}

QVariant QueryResultModel::cell(int row, int sourceColumn) const
{
    return m_paged ? m_pages.at(row, sourceColumn) : m_result.at(row, sourceColumn);
}

QVariant QueryResultModel::value(int row, const QString& key) const
{
    // A row out of range, such as -1 when no row is current, gives a null variant.
    return row >= 0 && row < rowCount() ? cell(row, sourceColumnOf(key)) : QVariant();
}

int QueryResultModel::columnOf(const QString& key) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).key == key)
            return c;
    }
    return -1;
}

int QueryResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_paged ? m_pages.size() : m_result.size();
}

int QueryResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant QueryResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    const int source = m_sourceColumns.at(index.column());
    const QVariant value = source >= 0 ? cell(index.row(), source) : QVariant();
    const Kind kind = m_columns.at(index.column()).kind;
    switch (role) {
    case Qt::DisplayRole: {
        if (value.isNull())
            return QString();
        if (kind == Kind::Number) {
            const auto n = StoredNumber::read(value);
            // A stored value that does not read as a number is shown as its raw text.
            return n ? TextFormat::amountText(*n) : value.toString();
        }
        if (kind == Kind::DateTime) {
            const QDateTime t = TextFormat::fromIsoDateTime(value.toString());
            return t.isValid() ? TextFormat::dateTimeText(t) : value.toString();
        }
        return value.toString();
    }
    case Qt::EditRole:
        if (kind == Kind::Number && !value.isNull()) {
            const auto n = StoredNumber::read(value);
            // The edit role gives the number as a double when it can be read, and the raw value
            // otherwise.
            return n ? QVariant(*n) : value;
        }
        return value;
    case Qt::TextAlignmentRole:
        if (kind == Kind::Number)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

double QueryResultModel::total(int column) const
{
    const auto known = m_totals.constFind(column);
    if (known != m_totals.constEnd())
        return *known;
    // Paged sums come from the pages on every call and are not cached here.
    if (m_paged)
        return m_pages.sum(m_columns.at(column).key);
    // What the edit role gives, summed: an unreadable number counts as nothing.
    double sum = 0;
    const int source = m_sourceColumns.value(column, -1);
    const int rows = m_result.size();
    const int width = static_cast<int>(m_result.columns.size());
    // A column not found in the source (-1) sums to 0. Cells are stored row by row, so in a result
    // 5 columns wide, row 2 of source column 3 is cells[13].
    for (int r = 0; source >= 0 && r < rows; ++r)
        sum += StoredNumber::read(m_result.cells.at(r * width + source), 0.0).value_or(0.0);
    m_totals.insert(column, sum);
    return sum;
}

QVariant QueryResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // TotalRole answers only for number columns. Any other column falls through to the remaining
    // checks and, at the end, to the base class.
    if (role == ColumnRoles::TotalRole && orientation == Qt::Horizontal && section >= 0 &&
        section < m_columns.size() && m_columns.at(section).kind == Kind::Number)
        return total(section);
    // A whole result's footer nets its rows itself; a paged one cannot walk them.
    if (role == ColumnRoles::NetTotalRole && m_paged && !m_negated.column.isEmpty() && orientation == Qt::Horizontal &&
        section >= 0 && section < m_columns.size() && m_columns.at(section).kind == Kind::Number)
        return m_pages.netSum(m_columns.at(section).key);
    if (role == ColumnRoles::NumericRole && orientation == Qt::Horizontal && section >= 0 && section < m_columns.size())
        return m_columns.at(section).kind == Kind::Number;
    if (role == ColumnRoles::DateTimeRole && orientation == Qt::Horizontal && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).kind == Kind::DateTime;
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.at(section).caption;
}
