#pragma once

#include "goods/CategoryTree.h"

#include <QTreeWidget>
#include <functional>
#include <optional>

// The goods category tree as a widget, for the catalogue, the till's goods lookup and the
// slip and stocktaking windows: the root "商品", categories and goods, told apart by their
// kind (equal to their image index), each carrying its number. A category shows its goods
// from the moment it is expanded or selected: they are read then, through the goods loader,
// so a shop with a hundred thousand goods builds only the nodes a person opens.
class CategoryTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    enum NodeKind { RootNode = 0, CategoryNodeKind = 1, GoodsNode = 2 };
    enum Role { NumberRole = Qt::UserRole + 1, DescriptionRole, ParentRole, GoodsPendingRole };

    explicit CategoryTreeView(QWidget* parent = nullptr);

    // A category's goods, or nothing when they could not be read (the loader tells the
    // person why); the category then tries again when it is next opened.
    using GoodsLoader = std::function<std::optional<QList<GoodsEntry>>(int category)>;
    void setGoodsLoader(GoodsLoader loader) { m_loader = std::move(loader); }
    // Puts the category's goods under it if they were not read yet.
    void ensureGoods(QTreeWidgetItem* category);
    // True once the category's goods are in the tree.
    static bool goodsShown(const QTreeWidgetItem* category);

    // Empties the tree and shows root with everything below it, the root expanded.
    void rebuild(const CategoryNode& root);
    QTreeWidgetItem* rootItem() const;

    static int nodeKind(const QTreeWidgetItem* item);       // -1 for none
    static int categoryNumber(const QTreeWidgetItem* node); // -1 for the root or a goods
    static QString goodsNumber(const QTreeWidgetItem* node);
    // The category a node stands in: itself, or the parent of a goods.
    static QTreeWidgetItem* categoryOf(QTreeWidgetItem* node);

    static QTreeWidgetItem* makeCategoryItem(const CategoryNode& node);
    static QTreeWidgetItem* makeGoodsItem(const QString& number, const QString& name);
    // A goods node under parent, after the goods and before the sub-categories (the node
    // read with the category's goods when they were not shown yet).
    QTreeWidgetItem* insertGoods(QTreeWidgetItem* parent, const QString& number, const QString& name);
    // Every node of the goods takes the name.
    void renameGoods(const QString& number, const QString& name);

private:
    GoodsLoader m_loader;
};
