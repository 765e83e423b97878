#pragma once

#include "goods/CategoryTree.h"

#include <QTreeWidget>

// The goods category tree as a widget, for the catalogue, the till's goods lookup and the
// slip and stocktaking windows: the root "商品", categories and goods, told apart by their
// kind (equal to their image index), each carrying its number.
class CategoryTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    enum NodeKind { RootNode = 0, CategoryNodeKind = 1, GoodsNode = 2 };
    enum Role { NumberRole = Qt::UserRole + 1, DescriptionRole, ParentRole };

    explicit CategoryTreeView(QWidget* parent = nullptr);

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
    // A goods node under parent, after the goods and before the sub-categories.
    QTreeWidgetItem* insertGoods(QTreeWidgetItem* parent, const QString& number, const QString& name);
    // Every node of the goods takes the name.
    void renameGoods(const QString& number, const QString& name);
};
