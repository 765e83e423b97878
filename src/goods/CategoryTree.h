#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The goods category tree as the catalogue and the till's goods lookup show it: the root
// "商品" (number -1), under every category first its goods, then its sub-categories, each
// level in the order the rows were stored. A category that cannot be reached from the root
// and a goods whose category is not shown are left out.
//
// The categories come from one query whatever the size of the shop; a category's goods
// are read only when it is opened (goodsOf), so that showing the tree stays fast with
// hundreds of categories and a hundred thousand goods.
struct CategoryRecord
{
    int number = -1;     // SPFL_TAB.BH; -1 for the root
    QString name;        // LM
    QString description; // SM, empty when null
    int parent = -1;     // P_BH
};

struct GoodsEntry
{
    QString number; // SP_INFO.BH
    QString name;   // MC
};

struct CategoryNode
{
    CategoryRecord record;
    bool hasGoods = false; // some goods are filed under the category (read through goodsOf)
    QList<CategoryNode> children;
};

namespace CategoryTree {

QString rootName(); // "商品"

// The categories, every goods list left empty and the categories that have goods marked;
// with namesInStoredOrder, every category's name as well, in stored order (one read for the
// tree and the category choices). Throws DbError.
CategoryNode load(const QSqlDatabase& db, QStringList* namesInStoredOrder = nullptr);

// The goods filed under one category, in stored order: at most limit of them (-1: all)
// after the first offset ones. Throws DbError.
QList<GoodsEntry> goodsOf(const QSqlDatabase& db, int category, int offset = 0, int limit = -1);

} // namespace CategoryTree
