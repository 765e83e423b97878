#pragma once

#include "goods/Stocktake.h"
#include "goods/forms/ModelQuantityGrid.h"

#include <QDialog>
#include <QModelIndex>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QTableView;
class SizeColourGrid;
class SizeColourView;
class RowsModel;

// The model counts of the goods just scanned, their counted quantities editable.
class CountModelGrid : public ModelQuantityRows<CountModel, &CountModel::counted>
{
public:
    explicit CountModelGrid(QObject* parent)
        : ModelQuantityRows({QStringLiteral("型号"), false, QStringLiteral("盘点数量必须是不小于0的整数：%1")}, parent)
    {
    }
};

// "库存盘点": one count batch per opening; "结束盘点" writes the counts into the stock.
class TKuCunPDForm : public QDialog
{
    Q_OBJECT

public:
    explicit TKuCunPDForm(QWidget* parent = nullptr);

    void setGoodsLookup(std::function<QString()> lookup) { m_lookup = std::move(lookup); }
    int batch() const { return m_batch; }
    RowsModel* countRows() const { return m_countRows; }
    CountModelGrid* modelGrid() const { return m_models; }
    // The model counts on screen, one row per model and colour.
    QTableView* modelRowsView() const { return m_modelRowsView; }
    // The same rows as sizes × colours.
    SizeColourView* sizeColourView() const { return m_sizeColourView; }

    void FormShow();
    void onCodeEntered();      // 编号/条码
    void onCountEntered();     // 盘点数量
    void onEndCount();         // 结束盘点
    void onDeleteLine();       // 删除
    void onClearAll();         // 清空
    void onShowCountRecords(); // 盘点记录
    void onLookUpGoods();      // F

Q_SIGNALS:
    void countQueryRequested();
    void countEnded(int batch);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void modelCorrected(const QModelIndex& index);
    // Model counts corrected for a scan whose count was not entered yet are stored as its
    // count before anything else happens to the scan; false when they were refused.
    bool keepCorrectedModels();
    void refreshList();
    void clearEntry();
    void commitModelTyping();

    std::function<QString()> m_lookup;
    int m_batch = 0;
    std::optional<CountScan> m_scan;
    bool m_countEntered = false; // the scan's count is stored; model corrections are written at once

    QLabel* m_batchLabel;
    QLineEdit* m_code;
    QLineEdit* m_count;
    QLineEdit* m_book;
    RowsModel* m_countRows;
    RowsModel* m_goodsRows;
    CountModelGrid* m_models;
    QTableView* m_countView;
    QTableView* m_modelRowsView;
    SizeColourView* m_sizeColourView;
    SizeColourGrid* m_modelCells;
};
