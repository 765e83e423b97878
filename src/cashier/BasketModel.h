#pragma once

#include "cashier/TillTypes.h"

#include <QAbstractTableModel>

// The basket grid: 编号, 商品名称, 商品型号, 色标, 单价, 单位, 数量, 折扣, 金额 over the till's
// lines. Read-only; the till tells it what changed.
class BasketModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { BH, MC, XHMC, SBMC, DJ, DWMC, SL, ZK, JE, ColumnCount };

    explicit BasketModel(const QVector<BasketLine>* lines, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Called by the till around its changes.
    void beginAppend();
    void endAppend();
    void beginRemove(int row);
    void endRemove();
    void rowChanged(int row);
    void beginReset();
    void endReset();

private:
    const QVector<BasketLine>* m_lines;
};
