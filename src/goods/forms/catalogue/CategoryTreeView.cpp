#include "goods/forms/catalogue/CategoryTreeView.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace {

// A goods node holds its name and number itself: a shop has a hundred thousand of them,
// and the generic item's per-role storage made rebuilding the tree twice as slow.
class GoodsItem : public QTreeWidgetItem
{
public:
    GoodsItem(const QString& number, const QString& name)
        : QTreeWidgetItem(UserType + CategoryTreeView::GoodsNode), m_number(number), m_name(name)
    {
    }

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
    static const QIcon& icon()
    {
        static const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        return file;
    }
    QString m_number;
    QString m_name;
};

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
    connect(this, &QTreeWidget::itemExpanded, this, &CategoryTreeView::ensureGoods);
    // Connected before any window's handler, so a selected category has its goods in place.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ensureGoods(current); });
}

bool CategoryTreeView::goodsShown(const QTreeWidgetItem* category)
{
    return !category || !category->data(0, GoodsPendingRole).toBool();
}

void CategoryTreeView::ensureGoods(QTreeWidgetItem* category)
{
    if (nodeKind(category) != CategoryNodeKind || goodsShown(category) || !m_loader)
        return;
    const std::optional<QList<GoodsEntry>> goods = m_loader(categoryNumber(category));
    if (!goods)
        return;
    category->setData(0, GoodsPendingRole, QVariant());
    category->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    QList<QTreeWidgetItem*> items;
    items.reserve(goods->size());
    for (const GoodsEntry& g : *goods)
        items << makeGoodsItem(g.number, g.name);
    category->insertChildren(0, items);
}

int CategoryTreeView::nodeKind(const QTreeWidgetItem* item)
{
    return item ? item->type() - QTreeWidgetItem::UserType : -1;
}

int CategoryTreeView::categoryNumber(const QTreeWidgetItem* node)
{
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
    return nodeKind(node) == GoodsNode ? node->parent() : node;
}

QTreeWidgetItem* CategoryTreeView::makeGoodsItem(const QString& number, const QString& name)
{
    return new GoodsItem(number, name);
}

QTreeWidgetItem* CategoryTreeView::makeCategoryItem(const CategoryNode& node)
{
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    auto* item = new QTreeWidgetItem(QStringList{node.record.name}, QTreeWidgetItem::UserType + CategoryNodeKind);
    item->setData(0, NumberRole, node.record.number);
    item->setData(0, DescriptionRole, node.record.description);
    item->setData(0, ParentRole, node.record.parent);
    item->setIcon(0, icon);
    if (node.hasGoods) {
        // The goods are read when the category is opened; the expander shows they are there.
        item->setData(0, GoodsPendingRole, true);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    QList<QTreeWidgetItem*> children;
    children.reserve(node.children.size());
    for (const CategoryNode& c : node.children)
        children << makeCategoryItem(c);
    item->addChildren(children);
    return item;
}

void CategoryTreeView::rebuild(const CategoryNode& root)
{
    clear();
    static const QIcon rootIcon = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    auto* item = new QTreeWidgetItem(QStringList{CategoryTree::rootName()}, QTreeWidgetItem::UserType + RootNode);
    item->setData(0, NumberRole, -1);
    item->setIcon(0, rootIcon);
    QList<QTreeWidgetItem*> children;
    children.reserve(root.children.size());
    for (const CategoryNode& c : root.children)
        children << makeCategoryItem(c);
    item->addChildren(children);
    addTopLevelItem(item);
    item->setExpanded(true);
}

QTreeWidgetItem* CategoryTreeView::rootItem() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CategoryTreeView::insertGoods(QTreeWidgetItem* parent, const QString& number, const QString& name)
{
    if (!goodsShown(parent)) {
        // Read now, the new goods is among them when it is stored already.
        ensureGoods(parent);
        for (int i = 0; i < parent->childCount() && nodeKind(parent->child(i)) == GoodsNode; ++i) {
            if (goodsNumber(parent->child(i)) == number) {
                parent->setExpanded(true);
                return parent->child(i);
            }
        }
    }
    int at = 0;
    while (at < parent->childCount() && nodeKind(parent->child(at)) == GoodsNode)
        ++at;
    QTreeWidgetItem* item = makeGoodsItem(number, name);
    parent->insertChild(at, item);
    parent->setExpanded(true);
    return item;
}

void CategoryTreeView::renameGoods(const QString& number, const QString& name)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (nodeKind(*it) == GoodsNode && (*it)->data(0, NumberRole).toString() == number)
            (*it)->setText(0, name);
    }
}
