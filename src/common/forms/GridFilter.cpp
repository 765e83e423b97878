/*
 * Filters a source model's rows by a list of column conditions that must all hold, or, while it
 * follows a leader, by whatever rows the leader accepts. Columns whose source header answers true
 * for ColumnRoles::NumericRole compare edit values as numbers; all other columns compare the
 * displayed text. Each change of conditions resets the model rather than refiltering quietly, and
 * a follower resets whenever its leader does. Column totals from the source are withheld while
 * rows may be hidden.
 */
#include "common/forms/GridFilter.h"

#include "common/ColumnRoles.h"

#include <QTableView>
#include <cmath>

namespace {

std::optional<double> numberOf(const QString& text)
{
    // Trims before parsing and rejects infinity and NaN, so " 12.5 " gives 12.5, while "abc" or
    // "inf" give no number.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Uses only == and <, so it serves both double and QString; Contains is answered by the caller
// before this is reached, and here it gives false.
template <class T> bool compare(GridFilter::Op op, const T& cell, const T& wanted)
{
    switch (op) {
    case GridFilter::Op::Equal:
        return cell == wanted;
    case GridFilter::Op::NotEqual:
        return !(cell == wanted);
    case GridFilter::Op::Greater:
        return wanted < cell;
    case GridFilter::Op::GreaterOrEqual:
        return !(cell < wanted);
    case GridFilter::Op::Less:
        return cell < wanted;
    case GridFilter::Op::LessOrEqual:
        return !(wanted < cell);
    case GridFilter::Op::Contains:
        break;
    }
    return false;
}

} // namespace

GridFilter::GridFilter(QAbstractItemModel* source, QObject* parent) : QSortFilterProxyModel(parent)
{
    setSourceModel(source);
}

QStringList GridFilter::operatorTexts()
{
    return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"),   QStringLiteral(">="),
            QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("包含")};
}

std::optional<GridFilter::Op> GridFilter::operatorOf(const QString& text)
{
    // The index in operatorTexts is cast straight to Op, so the list and the enum must keep the
    // same order: ">=" at index 3 is GreaterOrEqual.
    const int i = operatorTexts().indexOf(text);
    if (i < 0)
        return std::nullopt;
    return static_cast<Op>(i);
}

QString GridFilter::operatorText(Op op)
{
    // value() gives an empty string for an index outside the list.
    return operatorTexts().value(static_cast<int>(op));
}

bool GridFilter::isNumericColumn(int column) const
{
    const QAbstractItemModel* source = sourceModel();
    return source && source->headerData(column, Qt::Horizontal, ColumnRoles::NumericRole).toBool();
}

QString GridFilter::columnCaption(int column) const
{
    const QAbstractItemModel* source = sourceModel();
    return source ? source->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

QString GridFilter::describe(const Condition& condition) const
{
    return columnCaption(condition.column) + QLatin1Char(' ') + operatorText(condition.op) + QLatin1Char(' ') +
           condition.value;
}

QString GridFilter::refusal(const Condition& condition) const
{
    const QAbstractItemModel* source = sourceModel();
    // An empty result means the condition can be used. A number is required only for numeric
    // columns and not for Contains, which always matches the displayed text.
    if (!source || condition.column < 0 || condition.column >= source->columnCount())
        return QStringLiteral("请选择要查询的字段");
    if (condition.op != Op::Contains && isNumericColumn(condition.column) && !numberOf(condition.value))
        return QStringLiteral("“") + columnCaption(condition.column) + QStringLiteral("”是数字，请输入数字");
    return QString();
}

void GridFilter::setConditions(const QList<Condition>& conditions)
{
    m_conditions = conditions;
    refilter();
}

void GridFilter::addConditions(const QList<Condition>& conditions)
{
    m_conditions += conditions;
    refilter();
}

void GridFilter::refilter()
{
    // A reset, not a quiet refilter: the windows over a grid choose their current row
    // again, as after a new search.
    beginResetModel();
    endResetModel();
}

void GridFilter::follow(GridFilter* leader)
{
    m_leader = leader;
    // When the leader resets, the follower resets too, so both grids change rows together; the
    // QPointer reads null once the leader is deleted, and this filter's own conditions then apply
    // again.
    if (leader)
        connect(leader, &QAbstractItemModel::modelReset, this, &GridFilter::refilter);
    refilter();
}

bool GridFilter::acceptsSourceRow(int sourceRow) const
{
    if (m_leader)
        return m_leader->acceptsSourceRow(sourceRow);
    for (const Condition& c : m_conditions) {
        if (!meets(sourceRow, c))
            return false;
    }
    return true;
}

QVariant GridFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Totals are withheld whenever rows may be hidden, through conditions or a leader, so readers
    // of these roles get nothing rather than a sum that includes unlisted rows.
    if ((role == ColumnRoles::TotalRole || role == ColumnRoles::NetTotalRole) && (m_leader || !m_conditions.isEmpty()))
        return {};
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool GridFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return acceptsSourceRow(sourceRow);
}

bool GridFilter::meets(int sourceRow, const Condition& condition) const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source || sourceRow < 0 || sourceRow >= source->rowCount())
        return false;
    const QModelIndex cell = source->index(sourceRow, condition.column);
    if (!cell.isValid())
        return false;
    // Contains matches the displayed text ignoring case, even for numeric columns.
    const QString shown = source->data(cell, Qt::DisplayRole).toString();
    if (condition.op == Op::Contains)
        return shown.contains(condition.value, Qt::CaseInsensitive);
    if (isNumericColumn(condition.column)) {
        const std::optional<double> wanted = numberOf(condition.value);
        const QVariant stored = source->data(cell, Qt::EditRole);
        // A null edit value counts as no number; otherwise its string form is parsed, so a stored
        // 100 and a typed 100.0 compare equal.
        const std::optional<double> value = stored.isNull() ? std::nullopt : numberOf(stored.toString());
        // An empty cell is no number: it meets only "<>".
        if (!wanted || !value)
            return condition.op == Op::NotEqual;
        return compare(condition.op, *value, *wanted);
    }
    // Other columns compare text by code units, so under > a cell reading 9 passes for the value
    // 10, since "9" sorts after "10".
    return compare(condition.op, shown, condition.value);
}

int GridFilter::sourceRow(int row) const
{
    // row is a row of this filter; one out of range gives -1 without consulting the mapping.
    if (row < 0 || row >= rowCount())
        return -1;
    return mapToSource(index(row, 0)).row();
}

GridFilter* GridFilter::of(const QTableView* view)
{
    // A view whose model is not a GridFilter, such as one shown directly over a source model,
    // gives nullptr.
    return view ? qobject_cast<GridFilter*>(view->model()) : nullptr;
}
