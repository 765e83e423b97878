/*
 * Shows categories and their goods as a lazily filled tree under one root item. Categories come
 * either from a complete structure kept in m_structure, whose child items are made on first
 * expansion, or level by level from a category loader. Goods are read when a category is expanded
 * or selected, either whole or in pages of m_pageSize, and -1 means unpaged. Further pages are
 * read as the last read goods scrolls into sight, through a zero-delay timer. Within a category,
 * goods are always inserted ahead of subcategories, and goodsCount relies on that order.
 * m_placedRows prevents a category row from being placed twice, and m_autoReadStopped halts
 * automatic paging after a failed read.
 */
#include "goods/forms/catalogue/CategoryTreeView.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

// A goods node holds its name and number itself: a shop has a hundred thousand of them,
// and the generic item's per-role storage made rebuilding the tree twice as slow.
class GoodsItem : public QTreeWidgetItem
{
public:
    // The item type is UserType + GoodsNode, which is how nodeKind tells goods from categories.
    GoodsItem(const QString& number, const QString& name)
        : QTreeWidgetItem(UserType + CategoryTreeView::GoodsNode), m_number(number), m_name(name)
    {
    }

    // For column 0, the name, icon and number come from the members; every other column and role
    // falls through to the base item's storage.
    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return m_name;
            case Qt::DecorationRole:
                return icon();
            case CategoryTreeView::NumberRole:
                return m_number;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    // Only a name change emits dataChanged. No display or decoration role reads the number, so a
    // number change emits nothing.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            m_name = value.toString();
            emitDataChanged();
        } else if (column == 0 && role == CategoryTreeView::NumberRole) {
            m_number = value.toString();
        } else {
            QTreeWidgetItem::setData(column, role, value);
        }
    }

private:
    // All goods items share one icon, made on first use; QApplication must exist by then.
    static const QIcon& icon()
    {
        static const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        return file;
    }
    QString m_number;
    QString m_name;
};

// Makes one category item with its record in item roles but without any children. The callers
// decide how children arrive.
QTreeWidgetItem* makeCategoryOnly(const CategoryNode& node)
{
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    auto* item = new QTreeWidgetItem(QStringList{node.record.name},
                                     QTreeWidgetItem::UserType + CategoryTreeView::CategoryNodeKind);
    item->setData(0, CategoryTreeView::NumberRole, node.record.number);
    item->setData(0, CategoryTreeView::DescriptionRole, node.record.description);
    item->setData(0, CategoryTreeView::ParentRole, node.record.parent);
    item->setIcon(0, icon);
    if (node.hasGoods) {
        // The goods are read when the category is opened; the expander shows they are there.
        item->setData(0, CategoryTreeView::GoodsPendingRole, true);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return item;
}

// BranchRole carries the address of a CategoryNode inside m_structure as an integer. A role that
// was never set or has been cleared yields a null pointer. The address is valid only while
// m_structure holds that structure.
const CategoryNode* branchOf(const QTreeWidgetItem* item)
{
    return reinterpret_cast<const CategoryNode*>(item->data(0, CategoryTreeView::BranchRole).value<quintptr>());
}

} // namespace

CategoryTreeView::CategoryTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // Long names scroll sideways instead of being cut off.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->resizeSection(0, 360);
    // Expanding a category reads its subcategories and its first goods.
    connect(this, &QTreeWidget::itemExpanded, this, &CategoryTreeView::ensureGoods);
    // Connected before any window's handler, so a selected category has its goods in place.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { ensureGoods(current); });
}

// The single-read loader is wrapped to fit the paged signature, ignoring offset and size. pageSize
// -1 makes readGoods finish after one read and turns off reading on scroll.
void CategoryTreeView::setGoodsLoader(GoodsLoader loader)
{
    m_pageSize = -1;
    m_loader = [loader = std::move(loader)](int category, int, int) { return loader(category); };
}

void CategoryTreeView::setGoodsPageLoader(GoodsPageLoader loader, int pageSize)
{
    m_pageSize = pageSize;
    m_loader = std::move(loader);
}

bool CategoryTreeView::goodsShown(const QTreeWidgetItem* category)
{
    // A null item counts as shown, so the callers' pending checks do nothing on null.
    return !category || !category->data(0, GoodsPendingRole).toBool();
}

int CategoryTreeView::goodsCount(const QTreeWidgetItem* category)
{
    int count = 0;
    // Counts only the leading goods children; the first subcategory ends the count.
    while (count < category->childCount() && nodeKind(category->child(count)) == GoodsNode)
        ++count;
    return count;
}

void CategoryTreeView::settleIndicator(QTreeWidgetItem* category)
{
    // The expander may hide once nothing is left to add: all goods read, no unexpanded branch and
    // no pending level.
    if (goodsShown(category) && !branchOf(category) && !category->data(0, CategoriesPendingRole).toBool())
        category->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CategoryTreeView::ensureSubCategories(QTreeWidgetItem* category)
{
    if (const CategoryNode* branch = branchOf(category)) {
        // BranchRole is cleared before the children are added, so a second expansion does not add
        // them again.
        category->setData(0, BranchRole, QVariant());
        QList<QTreeWidgetItem*> children;
        children.reserve(branch->children.size());
        for (const CategoryNode& c : branch->children)
            children << makeBranchItem(c);
        category->addChildren(children);
    } else if (category->data(0, CategoriesPendingRole).toBool() && m_categoryLoader) {
        const std::optional<QList<CategoryNode>> level = m_categoryLoader(categoryNumber(category));
        // A failed read keeps CategoriesPendingRole set, so a later expansion or selection tries
        // again.
        if (!level)
            return;
        category->setData(0, CategoriesPendingRole, QVariant());
        category->addChildren(makeLevel(*level));
    }
    settleIndicator(category);
}

void CategoryTreeView::ensureGoods(QTreeWidgetItem* category)
{
    if (nodeKind(category) != CategoryNodeKind)
        return;
    // A new expansion or selection lets automatic paging resume after an earlier failure.
    m_autoReadStopped = false;
    ensureSubCategories(category);
    // Only the first page is read here. Later pages come from scrolling or from ensureAllGoods.
    if (goodsCount(category) == 0 && !goodsShown(category))
        readGoods(category);
}

bool CategoryTreeView::readGoods(QTreeWidgetItem* category)
{
    // Returns true when there is nothing to read, and false only when the loader fails.
    if (goodsShown(category) || !m_loader)
        return true;
    // The goods in the tree stand for the ones read: one deleted from both keeps the
    // next page in step.
    const int offset = goodsCount(category);
    const std::optional<QList<GoodsEntry>> goods = m_loader(categoryNumber(category), offset, m_pageSize);
    if (!goods)
        return false;
    // A short page marks the end. For example, with pageSize 50 and 120 goods, reads at offsets 0
    // and 50 return 50 each and the read at 100 returns 20, which clears GoodsPendingRole. With
    // exactly 100 goods, a third read returns 0 and clears it.
    if (m_pageSize < 0 || goods->size() < m_pageSize) {
        category->setData(0, GoodsPendingRole, QVariant());
        settleIndicator(category);
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(goods->size());
    for (const GoodsEntry& g : *goods)
        items << makeGoodsItem(g.number, g.name);
    category->insertChildren(offset, items);
    return true;
}

bool CategoryTreeView::ensureAllGoods(QTreeWidgetItem* category)
{
    if (nodeKind(category) != CategoryNodeKind)
        return true;
    ensureSubCategories(category);
    // Reads page after page until the category is complete. On the first failure it returns false
    // and keeps the pages already inserted.
    while (!goodsShown(category)) {
        if (!readGoods(category))
            return false;
    }
    return true;
}

// Walks only expanded nodes and descends only into subcategory children, which follow the goods. A
// failed read sets m_autoReadStopped, and that ends the walk at every level.
void CategoryTreeView::readGoodsInSight(QTreeWidgetItem* node)
{
    if (!node || !node->isExpanded())
        return;
    if (nodeKind(node) == CategoryNodeKind && !goodsShown(node)) {
        const int count = goodsCount(node);
        // Only while the last goods read is in sight: rows are never put above what the
        // person is looking at, so the view does not jump.
        const QRect last = count > 0 ? visualItemRect(node->child(count - 1)) : QRect();
        if (count == 0 || (last.bottom() >= 0 && last.top() < viewport()->height())) {
            if (!readGoods(node)) {
                m_autoReadStopped = true;
                return;
            }
        }
    }
    for (int i = goodsCount(node); i < node->childCount(); ++i)
        readGoodsInSight(node->child(i));
}

void CategoryTreeView::readGoodsInSight()
{
    // The flag is cleared first so a later layout or scroll change can schedule another pass.
    m_readScheduled = false;
    if (!isVisible() || !m_loader || m_pageSize < 0)
        return;
    for (int i = 0; i < topLevelItemCount() && !m_autoReadStopped; ++i)
        readGoodsInSight(topLevelItem(i));
}

void CategoryTreeView::scheduleReadInSight()
{
    // After the layout settled, never from inside it.
    if (m_readScheduled || m_pageSize < 0 || m_autoReadStopped)
        return;
    m_readScheduled = true;
    // A zero-delay timer runs the pass from the event loop after the current layout work returns.
    QTimer::singleShot(0, this, [this] { readGoodsInSight(); });
}

void CategoryTreeView::updateGeometries()
{
    QTreeWidget::updateGeometries();
    // Layout changes and scrolling can both bring the last goods row into view.
    scheduleReadInSight();
}

void CategoryTreeView::verticalScrollbarValueChanged(int value)
{
    QTreeWidget::verticalScrollbarValueChanged(value);
    scheduleReadInSight();
}

int CategoryTreeView::nodeKind(const QTreeWidgetItem* item)
{
    // The kind is the item type minus UserType, and -1 for null.
    return item ? item->type() - QTreeWidgetItem::UserType : -1;
}

int CategoryTreeView::categoryNumber(const QTreeWidgetItem* node)
{
    // Goods, the root and null all give -1.
    if (!node || nodeKind(node) != CategoryNodeKind)
        return -1;
    return node->data(0, NumberRole).toInt();
}

QString CategoryTreeView::goodsNumber(const QTreeWidgetItem* node)
{
    return nodeKind(node) == GoodsNode ? node->data(0, NumberRole).toString() : QString();
}

QTreeWidgetItem* CategoryTreeView::categoryOf(QTreeWidgetItem* node)
{
    // A goods node maps to its parent category; any other node is returned unchanged.
    return nodeKind(node) == GoodsNode ? node->parent() : node;
}

QTreeWidgetItem* CategoryTreeView::makeGoodsItem(const QString& number, const QString& name)
{
    return new GoodsItem(number, name);
}

// Builds the whole subtree of categories at once, unlike makeBranchItem, which defers its
// children.
QTreeWidgetItem* CategoryTreeView::makeCategoryItem(const CategoryNode& node)
{
    QTreeWidgetItem* item = makeCategoryOnly(node);
    QList<QTreeWidgetItem*> children;
    children.reserve(node.children.size());
    for (const CategoryNode& c : node.children)
        children << makeCategoryItem(c);
    item->addChildren(children);
    return item;
}

QTreeWidgetItem* CategoryTreeView::makeBranchItem(const CategoryNode& node)
{
    QTreeWidgetItem* item = makeCategoryOnly(node);
    if (!node.children.isEmpty()) {
        // The item keeps the address of node, so node must stay where it is for as long as the
        // item exists. rebuild passes nodes owned by m_structure.
        item->setData(0, BranchRole, QVariant::fromValue(reinterpret_cast<quintptr>(&node)));
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return item;
}

QTreeWidgetItem* CategoryTreeView::makeLevelItem(const CategoryNode& node)
{
    QTreeWidgetItem* item = makeCategoryOnly(node);
    if (node.hasCategories) {
        item->setData(0, CategoriesPendingRole, true);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return item;
}

// m_placedRows covers the whole tree since the last clearTree, so a row already placed is skipped
// in every later level as well.
QList<QTreeWidgetItem*> CategoryTreeView::makeLevel(const QList<CategoryNode>& level)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(level.size());
    for (const CategoryNode& c : level) {
        // A row met before (duplicate rows or a loop through P_BH) is not shown again.
        if (m_placedRows.contains(c.record.rowId))
            continue;
        m_placedRows.insert(c.record.rowId);
        items << makeLevelItem(c);
    }
    return items;
}

void CategoryTreeView::clearTree()
{
    // Resets every piece of per-tree state, so each rebuild starts from an empty tree with paging
    // allowed again.
    clear();
    m_autoReadStopped = false;
    m_structure.reset();
    m_categoryLoader = nullptr;
    m_placedRows.clear();
}

namespace {

QTreeWidgetItem* makeRootItem(const QList<QTreeWidgetItem*>& children)
{
    static const QIcon rootIcon = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    auto* item = new QTreeWidgetItem(QStringList{CategoryTree::rootName()},
                                     QTreeWidgetItem::UserType + CategoryTreeView::RootNode);
    item->setData(0, CategoryTreeView::NumberRole, -1);
    item->setIcon(0, rootIcon);
    item->addChildren(children);
    return item;
}

} // namespace

void CategoryTreeView::rebuild(CategoryNode root)
{
    clearTree();
    // The view keeps the structure because branch items point into it; only the root's children
    // are turned into items now.
    m_structure = std::make_unique<const CategoryNode>(std::move(root));
    QList<QTreeWidgetItem*> children;
    children.reserve(m_structure->children.size());
    for (const CategoryNode& c : m_structure->children)
        children << makeBranchItem(c);
    QTreeWidgetItem* item = makeRootItem(children);
    addTopLevelItem(item);
    item->setExpanded(true);
}

void CategoryTreeView::rebuild(CategoryLoader loader)
{
    clearTree();
    m_categoryLoader = std::move(loader);
    // The root's number is -1, and the top level is requested with -1. If that read fails, the
    // root is shown without children.
    const std::optional<QList<CategoryNode>> top = m_categoryLoader(-1);
    QTreeWidgetItem* item = makeRootItem(top ? makeLevel(*top) : QList<QTreeWidgetItem*>());
    addTopLevelItem(item);
    item->setExpanded(true);
}

QTreeWidgetItem* CategoryTreeView::rootItem() const
{
    // After either rebuild, the root is the single top-level item.
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CategoryTreeView::insertGoods(QTreeWidgetItem* parent, const QString& number, const QString& name)
{
    if (!goodsShown(parent)) {
        // Read now, the new goods is among them when it is stored already.
        ensureAllGoods(parent);
        // If ensureAllGoods stopped on a failed read, only the goods read so far are searched.
        const int count = goodsCount(parent);
        for (int i = 0; i < count; ++i) {
            if (goodsNumber(parent->child(i)) == number) {
                parent->setExpanded(true);
                return parent->child(i);
            }
        }
    }
    QTreeWidgetItem* item = makeGoodsItem(number, name);
    // The new goods goes after the last goods and ahead of any subcategory.
    parent->insertChild(goodsCount(parent), item);
    parent->setExpanded(true);
    return item;
}

void CategoryTreeView::renameGoods(const QString& number, const QString& name)
{
    // Walks the whole tree and renames every goods node with this number. Goods not yet read are
    // not in the tree and are not touched.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (nodeKind(*it) == GoodsNode && (*it)->data(0, NumberRole).toString() == number)
            (*it)->setText(0, name);
    }
}
