/*
 * Declares the stocktake count query window: date, batch, goods-number and name filters, a paged
 * count list with a model-count detail table beneath it, and a lookup callback that fills the
 * goods number.
 */
#pragma once

#include <QWidget>
#include <functional>

class QDateEdit;
class QLineEdit;
class PagedListModel;
class QTableView;
class RowsModel;

// "盘点单查询": count rows of a period, by batch and goods, with their model counts.
class TPDDCXForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPDDCXForm(QWidget* parent = nullptr);

    void setGoodsLookup(std::function<QString()> lookup) { m_lookup = std::move(lookup); }
    PagedListModel* countRows() const { return m_countRows; }
    RowsModel* modelRows() const { return m_modelRows; }

    void onQuery();       // 查询
    void onLookUpGoods(); // F

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rowChanged();

    std::function<QString()> m_lookup;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_batch;
    QLineEdit* m_goodsNo;
    QLineEdit* m_name;
    PagedListModel* m_countRows;
    RowsModel* m_modelRows;
    QTableView* m_countView;
    QTableView* m_modelView;
};
