#pragma once

#include "goods/CategoryTree.h"

#include <QSet>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>

// The goods category tree as a widget, for the catalogue and the till's goods lookup: the
// root "商品", categories and goods, told apart by their kind (equal to their image index),
// each carrying its number. Nodes are made as they come into sight, so that showing the tree
// costs the same in a shop of five hundred categories and a hundred thousand goods as in a
// small one: the root's categories at first, a category's goods and sub-categories when it is
// expanded or selected. With a paged goods loader a category's goods come a page at a time,
// the next page when the last goods read is in sight.
class CategoryTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    enum NodeKind { RootNode = 0, CategoryNodeKind = 1, GoodsNode = 2 };
    enum Role {
        NumberRole = Qt::UserRole + 1,
        DescriptionRole,
        ParentRole,
        GoodsPendingRole,      // goods not read yet
        BranchRole,            // sub-categories not made yet, from the structure rebuilt from
        CategoriesPendingRole, // sub-categories not read yet, through the category loader
    };

    explicit CategoryTreeView(QWidget* parent = nullptr);

    // A category's goods, or nothing when they could not be read (the loader tells the
    // person why); the category then tries again when it is next opened.
    using GoodsLoader = std::function<std::optional<QList<GoodsEntry>>(int category)>;
    void setGoodsLoader(GoodsLoader loader);
    // The same a page at a time: at most limit goods after the first offset ones.
    using GoodsPageLoader = std::function<std::optional<QList<GoodsEntry>>(int category, int offset, int limit)>;
    void setGoodsPageLoader(GoodsPageLoader loader, int pageSize);

    // Puts the category's sub-categories and its first goods under it if they were not yet.
    void ensureGoods(QTreeWidgetItem* category);
    // Reads every goods of the category still unread; false when a page could not be read.
    bool ensureAllGoods(QTreeWidgetItem* category);
    // True once every goods of the category is in the tree.
    static bool goodsShown(const QTreeWidgetItem* category);

    // Empties the tree and shows the root with its categories, the root expanded.
    void rebuild(CategoryNode root);
    // The same reading one level at a time: the root's categories now, a category's
    // sub-categories when it is opened (nothing: they could not be read, and the loader
    // told the person why). A row met before is not shown again.
    using CategoryLoader = std::function<std::optional<QList<CategoryNode>>(int parent)>;
    void rebuild(CategoryLoader loader);
    QTreeWidgetItem* rootItem() const;

    static int nodeKind(const QTreeWidgetItem* item);       // -1 for none
    static int categoryNumber(const QTreeWidgetItem* node); // -1 for the root or a goods
    static QString goodsNumber(const QTreeWidgetItem* node);
    // The category a node stands in: itself, or the parent of a goods.
    static QTreeWidgetItem* categoryOf(QTreeWidgetItem* node);

    // A category with everything below it made at once (a category just added).
    static QTreeWidgetItem* makeCategoryItem(const CategoryNode& node);
    static QTreeWidgetItem* makeGoodsItem(const QString& number, const QString& name);
    // A goods node under parent, after the goods and before the sub-categories (the node
    // read with the category's goods when they were not all shown yet).
    QTreeWidgetItem* insertGoods(QTreeWidgetItem* parent, const QString& number, const QString& name);
    // Every node of the goods takes the name.
    void renameGoods(const QString& number, const QString& name);

protected:
    void updateGeometries() override;
    void verticalScrollbarValueChanged(int value) override;

private:
    // A category whose sub-categories are made when it is opened.
    static QTreeWidgetItem* makeBranchItem(const CategoryNode& node);
    // A category whose sub-categories are read when it is opened.
    QTreeWidgetItem* makeLevelItem(const CategoryNode& node);
    QList<QTreeWidgetItem*> makeLevel(const QList<CategoryNode>& level);
    void clearTree();
    void ensureSubCategories(QTreeWidgetItem* category);
    // Without an expander once nothing is left to read.
    static void settleIndicator(QTreeWidgetItem* category);
    // The next page of the category's goods (all of them without a paged loader).
    bool readGoods(QTreeWidgetItem* category);
    static int goodsCount(const QTreeWidgetItem* category);
    // Reads the next page of every open category whose last goods read is in sight.
    void readGoodsInSight();
    void readGoodsInSight(QTreeWidgetItem* node);
    void scheduleReadInSight();

    GoodsPageLoader m_loader;
    int m_pageSize = -1; // -1: a category's goods at once
    bool m_readScheduled = false;
    // Set when a page could not be read: scrolling does not ask again (and again show why)
    // until the person opens a category or the tree is built anew.
    bool m_autoReadStopped = false;
    // The categories the tree was built from; the items not made yet point into it.
    std::unique_ptr<const CategoryNode> m_structure;
    CategoryLoader m_categoryLoader;
    QSet<qint64> m_placedRows; // category rows shown, through the loader
};
