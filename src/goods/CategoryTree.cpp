#include "goods/CategoryTree.h"

#include "data/Sql.h"

#include <QHash>
#include <QSet>

namespace CategoryTree {

QString rootName()
{
    return QStringLiteral("商品");
}

namespace {

struct Flat
{
    QList<CategoryRecord> categories;             // in stored order
    QHash<int, QList<int>> childrenOf;            // parent number -> indexes into categories
    QSet<int> withGoods;                          // category numbers that have goods
};

void fill(CategoryNode& node, const Flat& flat, QSet<int>& placed)
{
    node.hasGoods = flat.withGoods.contains(node.record.number);
    const QList<int> children = flat.childrenOf.value(node.record.number);
    for (int index : children) {
        const CategoryRecord& record = flat.categories.at(index);
        // A number seen before (duplicate rows or a loop through P_BH) is not expanded again.
        if (placed.contains(index))
            continue;
        placed.insert(index);
        CategoryNode child;
        child.record = record;
        fill(child, flat, placed);
        node.children.append(std::move(child));
    }
}

} // namespace

CategoryNode load(const QSqlDatabase& db)
{
    Flat flat;
    QSqlQuery categories = Sql::exec(db, QStringLiteral("SELECT BH, LM, SM, P_BH FROM SPFL_TAB ORDER BY rowid"));
    while (categories.next()) {
        CategoryRecord r;
        r.number = categories.value(0).toInt();
        r.name = categories.value(1).toString();
        r.description = categories.value(2).toString();
        r.parent = categories.value(3).isNull() ? -1 : categories.value(3).toInt();
        flat.childrenOf[r.parent].append(static_cast<int>(flat.categories.size()));
        flat.categories.append(r);
    }
    // One probe of the category index per category, not a walk over the goods.
    QSqlQuery withGoods = Sql::exec(
        db, QStringLiteral("SELECT C.BH FROM SPFL_TAB C WHERE EXISTS (SELECT 1 FROM SP_INFO G WHERE G.LBBH = C.BH)"));
    while (withGoods.next())
        flat.withGoods.insert(withGoods.value(0).toInt());

    CategoryNode root;
    root.record.number = -1;
    root.record.name = rootName();
    QSet<int> placed;
    fill(root, flat, placed);
    root.hasGoods = false; // goods sit under categories only
    return root;
}

QList<GoodsEntry> goodsOf(const QSqlDatabase& db, int category)
{
    QList<GoodsEntry> out;
    QSqlQuery rows =
        Sql::exec(db, QStringLiteral("SELECT BH, MC FROM SP_INFO WHERE LBBH = ? ORDER BY rowid"), {category});
    while (rows.next())
        out.append({rows.value(0).toString(), rows.value(1).toString()});
    return out;
}

} // namespace CategoryTree
