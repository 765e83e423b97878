/*
 * Wraps a PagedRows reader as a flat, read-only Qt table. open and clear change the reader inside
 * a model reset, so views drop every index they held. Row count comes from the reader and column
 * count from the fixed column list. Each cell goes through MemberListModel::cell with the column's
 * kind. Headers come from MemberListModel::heading for the display and numeric roles.
 */
#include "members/PagedMemberListModel.h"

#include "common/ColumnRoles.h"

PagedMemberListModel::PagedMemberListModel(QList<MemberListModel::Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void PagedMemberListModel::open(const QSqlDatabase& db, PagedRows::Statement statement)
{
    // The reset is begun before the reader changes, so no view reads rows while the statement is
    // being replaced.
    beginResetModel();
    try {
        m_rows.open(db, std::move(statement));
    } catch (...) {
        // The failure path also ends the reset before rethrowing. This keeps begin and end paired,
        // so views are not left inside an unfinished reset.
        endResetModel();
        throw;
    }
    endResetModel();
}

void PagedMemberListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int PagedMemberListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so only the invisible root has children.
    return parent.isValid() ? 0 : m_rows.size();
}

int PagedMemberListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant PagedMemberListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    // Every other role gets an empty QVariant, so only these three reach MemberListModel::cell.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    // The raw value is read through value(), which is PagedRows::at.
    return MemberListModel::cell(value(index.row(), index.column()), m_columns.at(index.column()).kind, role);
}

QVariant PagedMemberListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == ColumnRoles::NumericRole))
        return MemberListModel::heading(m_columns, section, role);
    return QAbstractTableModel::headerData(section, orientation, role);
}
