#pragma once

#include "goods/forms/catalogue/CategoryTreeView.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class GoodsRows;
class TShangPinCXDM;
struct GoodsListRow;

// The goods lookup "商品查询": a search by number, barcode, part of the name or pinyin
// initials as the cashier types, the category tree with goods under their categories, the
// goods of the selected node, and the model stock of the goods last selected (read-only).
// The caller takes SelectedGoodsCode however the window was closed.
class TShangPinCXForm : public QDialog
{
    Q_OBJECT

public:
    // dm: the lookup's data module; one of its own is made when null.
    explicit TShangPinCXForm(TShangPinCXDM* dm = nullptr, QWidget* parent = nullptr);

    QString SelectedGoodsCode;

    QTreeWidget* categoryTree() const { return m_tree; }
    QTableView* goodsGrid() const { return m_goods; }
    QTableView* modelsGrid() const { return m_models; }
    // Builds the tree now (otherwise at the first showing).
    void FormCreate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum NodeKind { Root = 0, Category = 1, Goods = 2 };
    void onTreeNodeChanged(QTreeWidgetItem* current);
    void onGoodsRowChanged();
    void onConfirm();
    void onSearch();
    void showGoods(const QVector<GoodsListRow>& rows);

    TShangPinCXDM* m_dm;
    bool m_built = false;
    QComboBox* m_condition;
    QLineEdit* m_text;
    CategoryTreeView* m_tree;
    QTableView* m_goods;
    GoodsRows* m_goodsRows;
    QTableView* m_models;
};
