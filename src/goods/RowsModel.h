/*
 * Holds the rows as given, each a list of cell values by column. The caption count, not the rows,
 * sets the column count, and the stored values stay readable through rows().
 */
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// A read-only list of rows under fixed column captions, for lists that a service fills.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RowsModel(const QStringList& captions, QObject* parent = nullptr);

    // Replaces every row in one model reset.
    void setRows(QVector<QVariantList> rows);
    const QVector<QVariantList>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_captions;
    QVector<QVariantList> m_rows;
};
