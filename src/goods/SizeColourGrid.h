#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

// A goods' model rows seen as a grid: sizes (the model name) as columns, colours as rows,
// the quantity of each combination in its cell, with a "合计" row and column. Works over any
// list model that has one row per model and colour (the slip's and the count's quantities,
// the catalogue's model stock): a cell edited here is written to that row of the source,
// and a cell is editable only where the source's quantity is. A combination the goods does
// not have is an empty, disabled cell.
class SizeColourGrid : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Columns
    {
        int size = 0;
        int colour = 1;
        int quantity = 2;
    };

    explicit SizeColourGrid(QObject* parent = nullptr);

    void setSource(QAbstractItemModel* source, Columns columns);
    QAbstractItemModel* source() const { return m_source; }

    const QStringList& sizes() const { return m_sizes; }
    const QStringList& colours() const { return m_colours; }
    // The cell of a size and colour, or an invalid index when the grid has no such cell.
    QModelIndex cell(const QString& size, const QString& colour) const;
    // Whether the index is a combination's own cell (not a total, not a missing one).
    bool isQuantityCell(const QModelIndex& index) const;
    // The grand total (the line's quantity on a slip).
    double total() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static QString noColourCaption();

private:
    void rebuild();
    void onSourceChanged();
    double quantityAt(int sourceRow) const;
    double rowSum(int colour) const;
    double columnSum(int size) const;
    // Source rows of a cell; several when the goods holds the same combination twice.
    const QList<int>& rowsOf(int colour, int size) const;

    QPointer<QAbstractItemModel> m_source;
    Columns m_columns;
    QStringList m_sizes;
    QStringList m_colours;
    QList<QList<QList<int>>> m_cells; // [colour][size] -> source rows
    QList<QMetaObject::Connection> m_connections;
};
