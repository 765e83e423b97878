#pragma once

#include "goods/forms/FormSupport.h"
#include "goods/forms/catalogue/CategoryTreeView.h"

#include <QWidget>

class FooterGrid;
class GoodsCatalogue;
class GoodsListModel;
class GoodsPanel;
class QLineEdit;
class TBaseInfoDM;
class PriceTagForm;
class TImportSPForm;
class TShangPinGLDM;
struct CatalogueSave;

// "商品档案管理": the category tree, the category panel, the goods list with its footer
// sums, the goods panel and the model stock of the selected goods. What may be saved is
// decided by GoodsCatalogue; the window shows what it answers.
class TShangPinForm : public QWidget
{
    Q_OBJECT

public:
    // Tree node kinds, equal to their image index.
    enum NodeKind {
        RootNode = CategoryTreeView::RootNode,
        CategoryNodeKind = CategoryTreeView::CategoryNodeKind,
        GoodsNode = CategoryTreeView::GoodsNode
    };

    TShangPinForm(TShangPinGLDM* goods, TBaseInfoDM* base, QWidget* parent = nullptr);
    ~TShangPinForm() override;

    // The import window opened by "导入商品(&K)"; one of our own is made when none is set.
    void setImportWindow(TImportSPForm* window) { m_importWindow = window; }

    static int nodeKind(const QTreeWidgetItem* item) { return CategoryTreeView::nodeKind(item); }
    CategoryTreeView* tree() const { return m_tree; }
    GoodsListModel* goodsList() const { return m_goodsList; }
    FooterGrid* goodsGrid() const { return m_goodsGrid; }
    GoodsPanel* goodsPanel() const { return m_panel; }
    GoodsCatalogue* catalogue() const { return m_catalogue; }
    int goodsRow() const { return m_goodsRow; }
    int categoryRow() const { return m_categoryRow; }

    // Handlers.
    void FormShow();
    void showNode(QTreeWidgetItem* node);
    void onAddCategory();    // 增加分类
    void onDeleteCategory(); // 删除分类
    void onAddGoods();       // 增加商品
    void onDeleteGoods();    // 删除商品
    void onSave();           // 保存数据
    void onPrintGoodsList(); // 打印商品列表
    void onImportGoods();    // 导入商品
    void onExit();           // 退出
    void onAddModel();       // model row 增加
    void onDeleteModel();    // model row 删除
    void onModelNameEntered(int row, const QString& name);
    void onColourNameEntered(int row, const QString& name);
    void onSizeColours(); // 尺码×色标
    void onPriceTags();   // 打印价签
    PriceTagForm* tagWindow() const { return m_tagWindow; }

Q_SIGNALS:
    void purchaseSlipsRequested(); // 进退货管理(&G), shown modally by its owner
    void salesQueryRequested();    // 商品销售查询(&H)
    void purchaseQueryRequested(); // 商品进退货查询(&I)

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A goods is selected in the tree and already saved (else says so): models belong to it.
    bool savedGoodsSelected();
    void buildLayout();
    QWidget* buildButtonBar();
    void currentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void showCategory(QTreeWidgetItem* node);
    void showGoods(QTreeWidgetItem* node);
    // Empties the goods panel: nothing is editable that the tree does not show.
    void clearGoodsPanel();
    // Posts the category being edited in the panel when it has changes; false on failure.
    bool commitCategory();
    // Posts the edits typed into the goods panel for the goods shown there, before another
    // goods takes the panel; false (with the message shown) when they could not be saved.
    bool commitGoods();
    // Posts the model rows typed and not yet saved; false when the database refused them.
    bool commitModels();
    // Shows a refusal; true when the save went through or had nothing to do.
    bool accepted(const CatalogueSave& outcome);

    TShangPinGLDM* m_goodsDM;
    TBaseInfoDM* m_baseDM;
    GoodsCatalogue* m_catalogue;
    TImportSPForm* m_importWindow = nullptr;
    PriceTagForm* m_tagWindow = nullptr;

    CategoryTreeView* m_tree = nullptr;
    QLineEdit* m_categoryNumber = nullptr;
    QLineEdit* m_categoryName = nullptr;
    QLineEdit* m_categoryDescription = nullptr;
    RecordPanel m_categoryFields;
    GoodsListModel* m_goodsList = nullptr;
    FooterGrid* m_goodsGrid = nullptr;
    GoodsPanel* m_panel = nullptr;

    int m_categoryRow = -1;
    QTreeWidgetItem* m_categoryItem = nullptr; // node whose category is in the panel
    int m_goodsRow = -1;
    QTreeWidgetItem* m_newGoodsParent = nullptr; // category node of a goods being added
    bool m_building = false;
};
