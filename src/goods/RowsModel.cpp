/*
 * Serves the rows given to setRows under the captions fixed at construction. Each cell is shown as
 * stored, except that a double shows as amount text while its edit role keeps the number.
 */
#include "goods/RowsModel.h"

#include "common/TextFormat.h"

RowsModel::RowsModel(const QStringList& captions, QObject* parent) : QAbstractTableModel(parent), m_captions(captions)
{
}

void RowsModel::setRows(QVector<QVariantList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    // A row shorter than the captions gives an empty cell, because QList::value returns an invalid
    // variant past its end.
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const QVariant v = m_rows.at(index.row()).value(index.column());
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return QVariant();
    // Only doubles are formatted; an integer or text shows exactly as stored.
    if (v.typeId() == QMetaType::Double)
        return TextFormat::amountText(v.toDouble());
    return v;
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
