#pragma once

#include <QWidget>

class FooterGrid;
class PagedListModel;
class PriceTagForm;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class RowsModel;

// "货单查询": slips of a period with their lines and each line's model rows.
class THuoDanCXForm : public QWidget
{
    Q_OBJECT

public:
    explicit THuoDanCXForm(QWidget* parent = nullptr);

    FooterGrid* slipGrid() const { return m_slipGrid; }
    PagedListModel* slipRows() const { return m_slipRows; }
    FooterGrid* lineGrid() const { return m_lineGrid; }
    RowsModel* modelRows() const { return m_modelRows; }

    void onQuery();     // 查询
    void onPriceTags(); // 打印价签: tags for the pieces of the current slip
    PriceTagForm* tagWindow() const { return m_tagWindow; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString currentSlip() const; // "" when no slip is current
    void slipChanged();
    void lineChanged();

    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_kind;
    QLineEdit* m_supplier;
    PagedListModel* m_slipRows;
    RowsModel* m_lineRows;
    RowsModel* m_modelRows;
    FooterGrid* m_slipGrid;
    FooterGrid* m_lineGrid;
    QTableView* m_modelView;
    PriceTagForm* m_tagWindow = nullptr;
};
