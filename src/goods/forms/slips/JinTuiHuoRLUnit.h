#pragma once

#include "goods/SlipService.h"
#include "goods/forms/ModelQuantityGrid.h"

#include <QDialog>
#include <functional>
#include <optional>

class FooterGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class RowsModel;
class SizeColourGrid;
class SizeColourView;

// The model and colour rows of the goods being entered, with their quantities editable.
class SlipModelGrid : public ModelQuantityRows<SlipModelRow, &SlipModelRow::quantity>
{
public:
    explicit SlipModelGrid(QObject* parent)
        : ModelQuantityRows({QStringLiteral("商品型号"), true, QStringLiteral("数量必须是整数：%1")}, parent)
    {
    }
};

// "商品进退货单录入": one slip per opening, built line by line in memory and written with its
// stock changes only by "确认".
class TJinTuiHuoRLForm : public QDialog
{
    Q_OBJECT

public:
    explicit TJinTuiHuoRLForm(QWidget* parent = nullptr);

    // The goods lookup of "F": returns the chosen goods number ("" when none).
    void setGoodsLookup(std::function<QString()> lookup) { m_lookup = std::move(lookup); }

    const QList<SlipLine>& lines() const { return m_lines; }
    SlipModelGrid* modelGrid() const { return m_models; }
    // The model rows on screen, one per model and colour.
    QTableView* modelRowsView() const { return m_modelRowsView; }
    // The same rows as sizes × colours.
    SizeColourView* sizeColourView() const { return m_sizeColourView; }

    void FormShow();
    void onCodeEntered();     // 编号/条码
    void onQuantityEntered(); // 数量
    void onPriceEntered();    // 进货单价
    void onConfirmSlip();     // 确认
    void onDeleteLine();      // 删除商品
    void onShowSlips();       // 货单
    void onSaveLine();        // 保存
    void onLookUpGoods();     // F

Q_SIGNALS:
    void slipQueryRequested();
    void slipConfirmed(const QString& slipNo);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool addGoods(const QString& code);
    void clearEntry();
    void refreshLines();
    void commitGridEditor();
    // A return taking goods below zero stock names them and asks; true to go on.
    bool returnBelowStockAccepted();

    std::function<QString()> m_lookup;
    QList<SlipLine> m_lines;
    std::optional<SlipGoods> m_goods;
    QString m_goodsCode; // the code m_goods was found by
    bool m_open = false;

    QComboBox* m_kind;
    QComboBox* m_supplier;
    QLineEdit* m_enteredBy;
    QDateEdit* m_date;
    QLineEdit* m_code;
    QLineEdit* m_quantity;
    QLineEdit* m_price;
    SlipModelGrid* m_models;
    QTableView* m_modelRowsView;
    SizeColourView* m_sizeColourView;
    SizeColourGrid* m_modelCells;
    RowsModel* m_found;
    RowsModel* m_lineRows;
    FooterGrid* m_lineGrid;
    QPlainTextEdit* m_memo;
};
