#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The goods category tree as the catalogue and the till's goods lookup show it: the root
// "商品" (number -1), under every category first its goods, then its sub-categories, each
// level in the order the rows were stored. A category that cannot be reached from the root
// and a goods whose category is not shown are left out.
//
// The categories come from one query whatever the size of the shop (load), or one level at
// a time as the tree is opened (childrenOf); a category's goods are read only when it is
// opened (goodsOf), so that showing the tree stays fast with hundreds of categories and a
// hundred thousand goods.
struct CategoryRecord
{
    int number = -1;     // SPFL_TAB.BH; -1 for the root
    QString name;        // LM
    QString description; // SM, empty when null
    int parent = -1;     // P_BH
    qint64 rowId = 0;    // the row's rowid: duplicate numbers are told apart by it
};

struct GoodsEntry
{
    QString number; // SP_INFO.BH
    QString name;   // MC
};

struct CategoryNode
{
    CategoryRecord record;
    bool hasGoods = false;      // some goods are filed under the category (read through goodsOf)
    bool hasCategories = false; // some categories are filed under it (children, or through childrenOf)
    QList<CategoryNode> children;
};

namespace CategoryTree {

QString rootName(); // "商品"

// The categories, every goods list left empty and the categories that have goods marked.
// Throws DbError.
CategoryNode load(const QSqlDatabase& db);

// One level of the tree: the categories filed directly under parent (-1: the root's, which
// are also those with no parent), in stored order, without their children but with
// hasGoods and hasCategories marked. Throws DbError.
QList<CategoryNode> childrenOf(const QSqlDatabase& db, int parent);

// The goods filed under one category, in stored order: at most limit of them (-1: all)
// after the first offset ones. Throws DbError.
QList<GoodsEntry> goodsOf(const QSqlDatabase& db, int category, int offset = 0, int limit = -1);

} // namespace CategoryTree
