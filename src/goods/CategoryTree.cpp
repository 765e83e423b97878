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

// Columns BH, LM, SM, P_BH, rowid, has goods.
CategoryNode nodeOf(const QSqlQuery& row)
{
    CategoryNode node;
    CategoryRecord& r = node.record;
    r.number = row.value(0).toInt();
    r.name = row.value(1).toString();
    r.description = row.value(2).toString();
    r.parent = row.value(3).isNull() ? -1 : row.value(3).toInt();
    r.rowId = row.value(4).toLongLong();
    node.hasGoods = row.value(5).toBool();
    return node;
}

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
        child.hasCategories = !child.children.isEmpty();
        node.children.append(std::move(child));
    }
}

} // namespace

CategoryNode load(const QSqlDatabase& db)
{
    Flat flat;
    // One statement: the rows, and whether goods are filed under each through one probe of
    // the category index (not a walk over the goods).
    QSqlQuery categories = Sql::exec(db, QStringLiteral("SELECT C.BH, C.LM, C.SM, C.P_BH, C.rowid, EXISTS (SELECT 1 "
                                                        "FROM SP_INFO G WHERE G.LBBH = C.BH) FROM SPFL_TAB C ORDER BY "
                                                        "C.rowid"));
    while (categories.next()) {
        CategoryNode node = nodeOf(categories);
        const CategoryRecord& r = node.record;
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

QList<CategoryNode> childrenOf(const QSqlDatabase& db, int parent)
{
    // Each of the few rows probes the goods' and the categories' parent indexes once.
    static const QString columns = QStringLiteral(
        "SELECT C.BH, C.LM, C.SM, C.P_BH, C.rowid, EXISTS (SELECT 1 FROM SP_INFO G WHERE G.LBBH = C.BH), "
        "EXISTS (SELECT 1 FROM SPFL_TAB S WHERE S.P_BH = C.BH) FROM SPFL_TAB C ");
    QSqlQuery rows =
        parent == -1 ? Sql::exec(db, columns + QStringLiteral("WHERE C.P_BH = -1 OR C.P_BH IS NULL ORDER BY C.rowid"))
                     : Sql::exec(db, columns + QStringLiteral("WHERE C.P_BH = ? ORDER BY C.rowid"), {parent});
    QList<CategoryNode> out;
    while (rows.next()) {
        CategoryNode node = nodeOf(rows);
        node.hasCategories = rows.value(6).toBool();
        out.append(std::move(node));
    }
    return out;
}

QList<GoodsEntry> goodsOf(const QSqlDatabase& db, int category, int offset, int limit)
{
    QList<GoodsEntry> out;
    // The category index gives the stored order; the goods skipped are not read.
    QSqlQuery rows =
        Sql::exec(db, QStringLiteral("SELECT BH, MC FROM SP_INFO WHERE LBBH = ? ORDER BY rowid LIMIT ? OFFSET ?"),
                  {category, limit, offset});
    while (rows.next())
        out.append({rows.value(0).toString(), rows.value(1).toString()});
    return out;
}

} // namespace CategoryTree
