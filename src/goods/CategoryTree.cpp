#include "goods/CategoryTree.h"

#include "data/Sql.h"

#include <QHash>
#include <QVector>

namespace CategoryTree {

QString rootName()
{
    return QStringLiteral("商品");
}

namespace {

struct Flat
{
    QList<CategoryNode> categories;    // in stored order, without children
    QHash<int, QList<int>> childrenOf; // parent number -> indexes into categories
};

void fill(CategoryNode& node, const Flat& flat, QVector<bool>& placed)
{
    const QList<int> children = flat.childrenOf.value(node.record.number);
    node.children.reserve(children.size());
    for (int index : children) {
        // A number seen before (duplicate rows or a loop through P_BH) is not expanded again.
        if (placed.at(index))
            continue;
        placed[index] = true;
        CategoryNode child = flat.categories.at(index);
        fill(child, flat, placed);
        node.children.append(std::move(child));
    }
}

} // namespace

CategoryNode load(const QSqlDatabase& db, QStringList* namesInStoredOrder)
{
    Flat flat;
    // One statement: the rows, and whether goods are filed under each through one probe of
    // the category index (not a walk over the goods).
    QSqlQuery categories = Sql::exec(db, QStringLiteral("SELECT C.BH, C.LM, C.SM, C.P_BH, EXISTS (SELECT 1 FROM "
                                                        "SP_INFO G WHERE G.LBBH = C.BH) FROM SPFL_TAB C ORDER BY "
                                                        "C.rowid"));
    while (categories.next()) {
        CategoryNode node;
        CategoryRecord& r = node.record;
        r.number = categories.value(0).toInt();
        r.name = categories.value(1).toString();
        r.description = categories.value(2).toString();
        r.parent = categories.value(3).isNull() ? -1 : categories.value(3).toInt();
        node.hasGoods = categories.value(4).toBool();
        if (namesInStoredOrder)
            namesInStoredOrder->append(r.name);
        flat.childrenOf[r.parent].append(static_cast<int>(flat.categories.size()));
        flat.categories.append(std::move(node));
    }

    CategoryNode root;
    root.record.number = -1;
    root.record.name = rootName();
    QVector<bool> placed(flat.categories.size(), false);
    fill(root, flat, placed);
    root.hasGoods = false; // goods sit under categories only
    return root;
}

QList<GoodsEntry> goodsOf(const QSqlDatabase& db, int category, int offset, int limit)
{
    QList<GoodsEntry> out;
    // The category index gives the stored order; the goods skipped are not read.
    QSqlQuery rows = Sql::exec(db, QStringLiteral("SELECT BH, MC FROM SP_INFO WHERE LBBH = ? ORDER BY rowid LIMIT ? OFFSET ?"),
                               {category, limit, offset});
    while (rows.next())
        out.append({rows.value(0).toString(), rows.value(1).toString()});
    return out;
}

} // namespace CategoryTree
