#pragma once

#include <QWidget>
#include <functional>

class FooterGrid;
class PagedListModel;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class RowsModel;

// "商品进退货查询": slip lines across slips by goods criteria, with each line's model rows.
class TJinTuiHuoCXForm : public QWidget
{
    Q_OBJECT

public:
    explicit TJinTuiHuoCXForm(QWidget* parent = nullptr);

    // The goods lookup of "F": returns the chosen goods number ("" when none).
    void setGoodsLookup(std::function<QString()> lookup) { m_lookup = std::move(lookup); }
    FooterGrid* lineGrid() const { return m_lineGrid; }
    PagedListModel* lineRows() const { return m_lineRows; }
    RowsModel* modelRows() const { return m_modelRows; }

    void onQuery();       // 查询
    void onLookUpGoods(); // F

private:
    void lineChanged();

    std::function<QString()> m_lookup;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_kind;
    QLineEdit* m_supplier;
    QLineEdit* m_category;
    QLineEdit* m_goodsNo;
    QLineEdit* m_barcode;
    QLineEdit* m_name;
    PagedListModel* m_lineRows;
    RowsModel* m_modelRows;
    FooterGrid* m_lineGrid;
    QTableView* m_modelView;
};
