/*
 * Shows the till's basket lines as a read-only table. The model holds only a pointer to the till's
 * vector and reads it on every call, so it stores no copy. The till must wrap each change to that
 * vector in the matching begin/end pair (append, remove or reset), or call rowChanged after
 * editing a line in place. Without that, attached views keep row counts that no longer match the
 * vector.
 */
#include "cashier/BasketModel.h"

#include "common/TextFormat.h"

BasketModel::BasketModel(const QVector<BasketLine>* lines, QObject* parent)
    : QAbstractTableModel(parent), m_lines(lines)
{
}

int BasketModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_lines->size());
}

int BasketModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BasketModel::data(const QModelIndex& index, int role) const
{
    // Guards against a view asking for a row that the till has already dropped but not yet
    // announced.
    if (!index.isValid() || index.row() >= m_lines->size())
        return QVariant();
    const BasketLine& line = m_lines->at(index.row());
    if (role == Qt::TextAlignmentRole) {
        // Columns from 单价 onwards are right-aligned. 单位 sits among them in the enum but holds
        // text, so it keeps the default alignment.
        if (index.column() >= DJ && index.column() != DWMC)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case BH:
        return line.goodsNo;
    case MC:
        return line.name;
    case XHMC:
        return line.modelName;
    case SBMC:
        return line.colourName;
    case DJ:
        return TextFormat::amountText(line.price);
    case DWMC:
        return line.unitName;
    case SL:
        return QString::number(line.quantity);
    case ZK:
        return QString::number(line.percent);
    case JE:
        return TextFormat::amountText(line.amount);
    default:
        return QVariant();
    }
}

QVariant BasketModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[ColumnCount] = {"编号", "商品名称", "商品型号", "色标", "单价",
                                                    "单位", "数量",     "折扣",     "金额"};
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    return QString::fromUtf8(titles[section]);
}

void BasketModel::beginAppend()
{
    // The new row is placed at the current end, so beginAppend must be called while the vector
    // still has its old size, before the till appends.
    const int at = static_cast<int>(m_lines->size());
    beginInsertRows(QModelIndex(), at, at);
}

void BasketModel::endAppend()
{
    endInsertRows();
}

void BasketModel::beginRemove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
}

void BasketModel::endRemove()
{
    endRemoveRows();
}

void BasketModel::rowChanged(int row)
{
    // One signal covers all nine columns of the row, from 编号 to 金额.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void BasketModel::beginReset()
{
    beginResetModel();
}

void BasketModel::endReset()
{
    endResetModel();
}
