/*
 * Serves fixed columns over rows of stored values to Qt views. setRows swaps in a whole list under
 * a model reset, and data and headerData pass each cell and heading to the static cell and
 * heading. Those statics can serve any column list without a model. A cell's display text depends
 * on its column's Kind, while the edit role returns the stored value unchanged. Horizontal
 * headings also answer whether their column holds numbers.
 */
#include "members/MemberListModel.h"

#include "common/ColumnRoles.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"

MemberListModel::MemberListModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void MemberListModel::setRows(QVector<QVariantList> rows)
{
    // The reset brackets the swap, so attached views drop every index and re-read counts only once
    // the new rows are in place.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QVariant MemberListModel::value(int row, int column) const
{
    // Rows keep their own lengths, so the column is checked against that row rather than against
    // the column list; anything out of range gives a null QVariant.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return {};
    return m_rows.at(row).at(column);
}

int MemberListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table has no children: any valid parent answers 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int MemberListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString MemberListModel::display(const QVariant& value, Kind kind)
{
    // A null stored value shows as an empty cell for every kind, so a missing date is blank rather
    // than shown as raw text.
    if (value.isNull())
        return {};
    switch (kind) {
    case Kind::Text:
        return value.toString();
    case Kind::Number: {
        const std::optional<double> n = StoredNumber::read(value);
        // A value StoredNumber cannot read falls back to its stored text instead of disappearing.
        return n ? TextFormat::amountText(*n) : value.toString();
    }
    case Kind::Date: {
        const QDate d = TextFormat::fromIsoDate(value.toString());
        // A text that does not parse as an ISO date is shown as stored.
        return d.isValid() ? TextFormat::dateText(d) : value.toString();
    }
    case Kind::DateTime: {
        const QDateTime t = TextFormat::fromIsoDateTime(value.toString());
        return t.isValid() ? TextFormat::dateTimeText(t) : value.toString();
    }
    case Kind::YesNo:
        // Any nonzero integer shows the tick; zero, or a value toInt reads as 0, shows nothing.
        return value.toInt() != 0 ? QStringLiteral("√") : QString();
    }
    // Reached only for a Kind value outside the enum.
    return value.toString();
}

QVariant MemberListModel::cell(const QVariant& value, Kind kind, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return display(value, kind);
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        // Only number columns are right-aligned; every other kind takes the view's default.
        if (kind == Kind::Number)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant MemberListModel::heading(const QList<Column>& columns, int section, int role)
{
    if (section < 0 || section >= columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return columns.at(section).caption;
    // Lets a header or footer learn which columns hold numbers without knowing the Kind enum.
    if (role == ColumnRoles::NumericRole)
        return columns.at(section).kind == Kind::Number;
    return {};
}

QVariant MemberListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    // QList::value gives a null for a row shorter than the column list, so such a cell displays
    // empty.
    return cell(m_rows.at(index.row()).value(index.column()), m_columns.at(index.column()).kind, role);
}

QVariant MemberListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles get the base class's answer.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == ColumnRoles::NumericRole))
        return heading(m_columns, section, role);
    return QAbstractTableModel::headerData(section, orientation, role);
}
