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
    QHash<qlonglong, QList<GoodsEntry>> goodsOf;  // category number -> goods in stored order
};

void fill(CategoryNode& node, const Flat& flat, QSet<int>& placed)
{
    node.goods = flat.goodsOf.value(node.record.number);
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
    QSqlQuery goods = Sql::exec(db, QStringLiteral("SELECT BH, MC, LBBH FROM SP_INFO WHERE LBBH IS NOT NULL ORDER BY rowid"));
    while (goods.next())
        flat.goodsOf[goods.value(2).toLongLong()].append({goods.value(0).toString(), goods.value(1).toString()});

    CategoryNode root;
    root.record.number = -1;
    root.record.name = rootName();
    QSet<int> placed;
    fill(root, flat, placed);
    root.goods.clear(); // goods sit under categories only
    return root;
}

} // namespace CategoryTree
