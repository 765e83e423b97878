/*
 * Runs the goods archive window: a button bar, the category tree, and on the right the chosen
 * category's fields, that category's goods list with stock and sold totals, and a GoodsPanel for
 * one goods. All data goes through a GoodsCatalogue built over the goods data module and deleted
 * with the window. Choosing a tree node goes through showNode, which saves the category, the goods
 * and the model rows being left (commitCategory, commitGoods, commitModels) before loading the
 * next. A new goods stays a pending row in the goods table until "保存数据(&F)" files it under the
 * category where it was begun (m_newGoodsParent) and puts its node into the tree. m_building turns
 * off selection handling while FormShow rebuilds the tree.
 */
#include "goods/forms/catalogue/ShangPinUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "common/forms/StatusLine.h"
#include "data/BaseInfoDMUnit.h"
#include "data/TableObject.h"
#include "goods/GoodsCatalogue.h"
#include "goods/GoodsListModel.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/forms/catalogue/GoodsPanel.h"
#include "goods/forms/catalogue/SizeColourDialog.h"
#include "goods/forms/import/ImportSPUnit.h"
#include "goods/forms/tags/PriceTagForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// Latin-1 conversion of a column name, as used in every column lookup below.
QString col(const char* name)
{
    return QString::fromLatin1(name);
}
} // namespace

// The catalogue is owned by the window and deleted in the destructor. Qt::Window makes this a
// window of its own even with a parent. The panel starts read-only, in browsing mode.
TShangPinForm::TShangPinForm(TShangPinGLDM* goods, TBaseInfoDM* base, QWidget* parent)
    : QWidget(parent), m_goodsDM(goods), m_baseDM(base), m_catalogue(new GoodsCatalogue(goods))
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("TShangPinForm"));
    setWindowTitle(QStringLiteral("商品档案管理"));
    buildLayout();
    m_panel->setMode(false, false);
    // Fits a 1024 × 768 screen with the task bar.
    resize(1000, 700);
}

TShangPinForm::~TShangPinForm()
{
    delete m_catalogue;
}

// ---- layout --------------------------------------------------------------------------

QWidget* TShangPinForm::buildButtonBar()
{
    // The eleven buttons fill two rows of six: at / 6 gives the row and at % 6 the column. Button7
    // (at = 6) starts row 1 in column 0. The stretch on column 6 keeps the buttons packed to the
    // left.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    // Two rows: eleven captions side by side are wider than a small screen.
    auto* barLayout = new QGridLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->setVerticalSpacing(2);
    const QList<QPair<const char*, const char*>> buttons = {
        {"Button1", "增加分类(&A)"},     {"Button2", "删除分类(&B)"},       {"Button3", "增加商品(&C)"},
        {"Button4", "删除商品(&D)"},     {"Button5", "保存数据(&F)"},       {"Button6", "进退货管理(&G)"},
        {"Button7", "商品销售查询(&H)"}, {"Button8", "商品进退货查询(&I)"}, {"Button9", "打印商品列表(&J)"},
        {"Button10", "导入商品(&K)"},    {"Button11", "退出(&X)"}};
    // Buttons are kept by object name so the connections below can find them by the names given in
    // the list.
    QHash<QString, QPushButton*> made;
    int at = 0;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.second), bar);
        button->setObjectName(QString::fromLatin1(b.first));
        button->setAutoDefault(false);
        barLayout->addWidget(button, at / 6, at % 6);
        ++at;
        made.insert(button->objectName(), button);
    }
    barLayout->setColumnStretch(6, 1);
    // Rights that unlock the buttons (their Tag).
    made.value(QStringLiteral("Button6"))->setProperty("Tag", 31);
    made.value(QStringLiteral("Button8"))->setProperty("Tag", 38);
    connect(made.value(QStringLiteral("Button1")), &QPushButton::clicked, this, &TShangPinForm::onAddCategory);
    connect(made.value(QStringLiteral("Button2")), &QPushButton::clicked, this, &TShangPinForm::onDeleteCategory);
    connect(made.value(QStringLiteral("Button3")), &QPushButton::clicked, this, &TShangPinForm::onAddGoods);
    connect(made.value(QStringLiteral("Button4")), &QPushButton::clicked, this, &TShangPinForm::onDeleteGoods);
    connect(made.value(QStringLiteral("Button5")), &QPushButton::clicked, this, &TShangPinForm::onSave);
    // The slip and query buttons are not handled here; their clicks go straight out as this
    // window's signals.
    connect(made.value(QStringLiteral("Button6")), &QPushButton::clicked, this, &TShangPinForm::purchaseSlipsRequested);
    connect(made.value(QStringLiteral("Button7")), &QPushButton::clicked, this, &TShangPinForm::salesQueryRequested);
    connect(made.value(QStringLiteral("Button8")), &QPushButton::clicked, this, &TShangPinForm::purchaseQueryRequested);
    connect(made.value(QStringLiteral("Button9")), &QPushButton::clicked, this, &TShangPinForm::onPrintGoodsList);
    connect(made.value(QStringLiteral("Button10")), &QPushButton::clicked, this, &TShangPinForm::onImportGoods);
    connect(made.value(QStringLiteral("Button11")), &QPushButton::clicked, this, &TShangPinForm::onExit);
    return bar;
}

void TShangPinForm::buildLayout()
{
    QWidget* bar = buildButtonBar();

    m_tree = new CategoryTreeView(this);
    m_tree->setMinimumWidth(140);
    // A page fills the tree's height on a large screen; more follow as it scrolls.
    m_tree->setGoodsPageLoader(
        [this](int category, int offset, int limit) {
            std::optional<QList<GoodsEntry>> goods;
            FormSupport::guard(this, [&] { goods = m_catalogue->goodsOfCategory(category, offset, limit); });
            return goods;
        },
        64);
    // currentNodeChanged ignores changes while m_building is set, so clearing and rebuilding the
    // tree does not load panels or save anything.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TShangPinForm::currentNodeChanged);

    // Category panel.
    auto* categoryPanel = new QWidget(this);
    categoryPanel->setObjectName(QStringLiteral("Panel2"));
    auto* cl = new QHBoxLayout(categoryPanel);
    cl->setContentsMargins(0, 0, 0, 0);
    m_categoryNumber = new QLineEdit(categoryPanel);
    m_categoryNumber->setObjectName(QStringLiteral("DBEdit1"));
    m_categoryNumber->setMaximumWidth(70);
    m_categoryName = new QLineEdit(categoryPanel);
    m_categoryName->setObjectName(QStringLiteral("DBEdit2"));
    m_categoryDescription = new QLineEdit(categoryPanel);
    m_categoryDescription->setObjectName(QStringLiteral("DBEdit3"));
    // The category number is never typed: showCategory fills it from the category row. Only the
    // name and description are bound, to LM and SM.
    FormSupport::setEditable(m_categoryNumber, false, true);
    cl->addWidget(new QLabel(QStringLiteral("编号:"), categoryPanel));
    cl->addWidget(m_categoryNumber);
    cl->addWidget(new QLabel(QStringLiteral("类名:"), categoryPanel));
    cl->addWidget(m_categoryName, 1);
    cl->addWidget(new QLabel(QStringLiteral("说明:"), categoryPanel));
    cl->addWidget(m_categoryDescription, 2);
    m_categoryFields.bind(m_categoryName, col("LM"), QStringLiteral("类名:"));
    m_categoryFields.bind(m_categoryDescription, col("SM"), QStringLiteral("说明:"));
    FormSupport::enterMovesFocus(m_categoryName);
    FormSupport::enterMovesFocus(m_categoryDescription);

    // Goods list with its footer: every column narrow enough to be seen at once, the
    // name taking what is left.
    m_goodsList = new GoodsListModel(this, m_goodsDM->connectionName());
    m_goodsGrid = new FooterGrid(this);
    m_goodsGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_goodsGrid->setModel(m_goodsList);
    QTableView* list = m_goodsGrid->view();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    QHeaderView* header = list->horizontalHeader();
    header->setMinimumSectionSize(24);
    // Each column starts as wide as its caption plus 14 pixels, and the name column takes the
    // remaining width. The footer sums the stock and sold columns.
    const QStringList captions = GoodsListModel::captions();
    for (int c = 0; c < GoodsListModel::ColumnCount; ++c)
        header->resizeSection(c, header->fontMetrics().horizontalAdvance(captions.at(c)) + 14);
    header->setSectionResizeMode(GoodsListModel::Name, QHeaderView::Stretch);
    m_goodsGrid->setFooterText(GoodsListModel::Name, QStringLiteral("合计："));
    m_goodsGrid->setFooterSum(GoodsListModel::Stock);
    m_goodsGrid->setFooterSum(GoodsListModel::Sold);

    // The panel's model rows and size × colour grid both read this table.
    m_panel = new GoodsPanel(m_goodsDM->TB_XHKCMX(), this);
    connect(m_panel, &GoodsPanel::modelNameEntered, this, &TShangPinForm::onModelNameEntered);
    connect(m_panel, &GoodsPanel::colourNameEntered, this, &TShangPinForm::onColourNameEntered);
    connect(m_panel->sizeColourButton(), &QPushButton::clicked, this, &TShangPinForm::onSizeColours);
    connect(m_panel->tagButton(), &QPushButton::clicked, this, &TShangPinForm::onPriceTags);
    connect(m_panel->addModelButton(), &QPushButton::clicked, this, &TShangPinForm::onAddModel);
    connect(m_panel->removeModelButton(), &QPushButton::clicked, this, &TShangPinForm::onDeleteModel);

    // The tree on the left; on the right the category, the list and under them the goods.
    auto* top = new QWidget(this);
    auto* tl = new QVBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(categoryPanel);
    tl->addWidget(m_goodsGrid, 1);
    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(top);
    right->addWidget(m_panel);
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 0);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 810});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
}

// ---- tree ----------------------------------------------------------------------------

void TShangPinForm::showEvent(QShowEvent* event)
{
    // Only non-spontaneous shows rebuild the window. A show that comes from the window system,
    // such as restoring it after minimizing, leaves the tree and panels as they were.
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Closing keeps what was typed for a category, a goods or its models, as moving on does;
// the next showing empties the panels.
void TShangPinForm::closeEvent(QCloseEvent* event)
{
    // Saves in the same order as moving between nodes: the category, then the goods, then its
    // model rows. A refusal shows its message and does not stop the close.
    commitCategory();
    commitGoods();
    commitModels();
    QWidget::closeEvent(event);
}

// m_building stays set for the whole rebuild, so the selection changes caused by clearing are
// ignored. The category state is dropped because its tree item is gone.
void TShangPinForm::FormShow()
{
    m_building = true;
    m_tree->clear();
    m_categoryItem = nullptr;
    m_categoryRow = -1;
    m_newGoodsParent = nullptr;
    m_categoryFields.load(nullptr, -1);
    m_categoryNumber->clear();
    m_goodsList->clear();
    // A goods with unsaved model rows keeps the panel, so "保存数据(&F)" can still save them.
    if (m_catalogue->pendingNewGoods() < 0 && !m_catalogue->models()->hasPendingChanges())
        clearGoodsPanel();
    // The root's categories now, the rest as they are opened.
    m_tree->rebuild([this](int parent) {
        std::optional<QList<CategoryNode>> level;
        FormSupport::guard(this, [&] { level = m_catalogue->categoriesUnder(parent); });
        return level;
    });
    FormSupport::guard(this, [this] {
        m_panel->setChoices(m_catalogue->categoryNames(), m_catalogue->unitNames(), m_catalogue->modelNames(),
                            m_catalogue->colourNames());
        // Reloads m_goodsRow, which is -1 after clearGoodsPanel, or the goods kept because it has
        // unsaved work.
        m_panel->fields().load(m_catalogue->goods(), m_goodsRow);
    });
    m_building = false;
}

// Resets the row before loading the panel, so later commits see no goods. The model columns are
// then locked with the model rows gone.
void TShangPinForm::clearGoodsPanel()
{
    m_goodsRow = -1;
    m_panel->load(nullptr, -1);
    m_panel->setMode(false, false);
    // The model rows go with the goods: left on show, "删除" would remove rows of a
    // goods the panel no longer shows.
    m_catalogue->models()->clear();
    m_panel->setModelColumnsEditable(false);
}

// Any node change, including one made by the code through setCurrentItem, comes through here
// unless the tree is being built.
void TShangPinForm::currentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (m_building)
        return;
    showNode(current);
}

// A category is saved only when moving to a different node, so reselecting it saves nothing. The
// root or a null node loads nothing after that save.
void TShangPinForm::showNode(QTreeWidgetItem* node)
{
    // Leaving a category with unsaved edits saves them, as moving off a row does.
    if (m_categoryItem && m_categoryItem != node)
        commitCategory();
    switch (nodeKind(node)) {
    case CategoryNodeKind:
        showCategory(node);
        break;
    case GoodsNode:
        showGoods(node);
        break;
    default:
        break;
    }
}

void TShangPinForm::showCategory(QTreeWidgetItem* node)
{
    const int number = CategoryTreeView::categoryNumber(node);
    // The goods shown so far is saved and leaves the panel, unless a new goods is being
    // typed: that one waits for "保存数据(&F)" in the category chosen now.
    if (m_catalogue->pendingNewGoods() < 0 && commitGoods() && commitModels())
        clearGoodsPanel();
    FormSupport::guard(this, [&] {
        TableObject* categories = m_catalogue->categories();
        // A category added and not yet saved is found by number among the table's new rows and
        // shown from there, so its pending values stay. Any other category gets its row from
        // selectCategory.
        const int pending = categories->findRow(col("BH"), number);
        m_categoryRow = pending >= 0 && categories->isNew(pending) ? pending : m_catalogue->selectCategory(number);
        m_categoryItem = node;
        m_categoryNumber->setText(
            categories->data(categories->index(m_categoryRow, categories->fieldIndex(col("BH")))).toString());
        m_categoryFields.load(categories, m_categoryRow);
        m_goodsList->showCategory(number);
    });
}

// The goods and model rows being left are saved first. The return values are not checked here, so
// a refusal shows its message and the new goods is still loaded.
void TShangPinForm::showGoods(QTreeWidgetItem* node)
{
    commitGoods();
    commitModels();
    TableObject* goods = m_catalogue->goods();
    const int pending = m_catalogue->pendingNewGoods();
    if (pending >= 0) {
        // Answering no keeps the new goods in the panel. Answering yes cancels its row before the
        // chosen goods is read.
        if (!MessageBox::ask(this, QStringLiteral("商品编号不能为空,是否取消新增的商品?")))
            return;
        goods->cancel(pending);
        m_newGoodsParent = nullptr;
    }
    const QString number = CategoryTreeView::goodsNumber(node);
    FormSupport::guard(this, [&] {
        m_goodsRow = m_catalogue->selectGoods(number);
        m_panel->load(goods, m_goodsRow);
        // The fields become editable only when selectGoods found a row for the number.
        m_panel->setMode(m_goodsRow >= 0, false);
        m_goodsList->showGoods(number);
        m_catalogue->selectModels(number);
        m_panel->setModelColumnsEditable(false);
    });
}

// Shows the catalogue's message for a refused save. A result that is not refused counts as
// accepted.
bool TShangPinForm::accepted(const CatalogueSave& outcome)
{
    if (outcome.refused())
        MessageBox::info(this, outcome.message);
    return !outcome.refused();
}

// Returns true when there is nothing to save: no category shown, a row out of range, or one with
// no edits. The three checks cover text typed but not applied, a row added and never saved, and
// values already applied.
bool TShangPinForm::commitCategory()
{
    TableObject* categories = m_catalogue->categories();
    if (!m_categoryItem || m_categoryRow < 0 || m_categoryRow >= categories->rowCount())
        return true;
    if (!m_categoryFields.isDirty(categories, m_categoryRow) && !categories->isNew(m_categoryRow) &&
        !categories->isModified(m_categoryRow))
        return true;
    m_categoryFields.apply(categories, m_categoryRow); // text columns only: nothing to refuse
    // The parent comes from the tree item; per the tree's rules it is -1 for the root. The save
    // uses that number.
    const int parentNumber = CategoryTreeView::categoryNumber(m_categoryItem->parent());
    bool ok = false;
    FormSupport::guard(this, [&] { ok = accepted(m_catalogue->saveCategory(m_categoryRow, parentNumber)); });
    if (!ok)
        return false;
    // After a successful save, the tree item takes the stored name, description and parent.
    m_categoryItem->setText(0, categories->value(m_categoryRow, col("LM")).toString());
    m_categoryItem->setData(0, CategoryTreeView::DescriptionRole,
                            categories->value(m_categoryRow, col("SM")).toString());
    m_categoryItem->setData(0, CategoryTreeView::ParentRole, parentNumber);
    return true;
}

// A new goods is left to onSave, so this returns true for it without applying the panel.
bool TShangPinForm::commitGoods()
{
    TableObject* goods = m_catalogue->goods();
    // A new goods is completed by saving; the question in showGoods covers it.
    if (m_goodsRow < 0 || m_goodsRow >= goods->rowCount() || goods->isNew(m_goodsRow))
        return true;
    if (!m_panel->fields().isDirty(goods, m_goodsRow) && !goods->isModified(m_goodsRow))
        return true;
    // apply gives back a problem text, and an empty text means the values were accepted. On a
    // problem nothing is saved and false is returned.
    const QString problem = m_panel->fields().apply(goods, m_goodsRow);
    if (!problem.isEmpty()) {
        MessageBox::info(this, problem);
        return false;
    }
    bool ok = false;
    FormSupport::guard(this, [&] { ok = accepted(m_catalogue->saveGoods(m_goodsRow)); });
    if (!ok)
        return false;
    // Every node of this goods number takes the saved name.
    m_tree->renameGoods(goods->value(m_goodsRow, col("BH")).toString(), goods->value(m_goodsRow, col("MC")).toString());
    return true;
}

// The editor is committed first so a value still being typed is part of the save. Model columns
// lock again only after a successful save.
bool TShangPinForm::commitModels()
{
    m_panel->commitModelEditor();
    bool ok = false;
    FormSupport::guard(this, [&] { ok = accepted(m_catalogue->saveModels()); });
    if (ok)
        m_panel->setModelColumnsEditable(false);
    return ok;
}

// Reached through the proxy's writer for the model name column; the catalogue writes the name into
// the row.
void TShangPinForm::onModelNameEntered(int row, const QString& name)
{
    FormSupport::guard(this, [&] { m_catalogue->setModelName(row, name); });
}

// ---- buttons -------------------------------------------------------------------------

void TShangPinForm::onAddCategory()
{
    // The new category goes under the selected category, or under the root when the root is
    // selected, or under the goods' category when a goods is. The current category is saved first,
    // and a refusal stops here.
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    QTreeWidgetItem* parent = nodeKind(selected) == GoodsNode ? selected->parent() : selected;
    if (!commitCategory())
        return;
    const int parentNumber = CategoryTreeView::categoryNumber(parent);
    FormSupport::guard(this, [&] {
        TableObject* categories = m_catalogue->categories();
        const int row = m_catalogue->addCategory(parentNumber);
        CategoryNode node;
        node.record.number = categories->value(row, col("BH")).toInt();
        node.record.name = categories->value(row, col("LM")).toString();
        node.record.parent = parentNumber;
        // The new item is selected, which goes through showCategory and finds the new row by
        // number. The name field is then focused with its text selected for typing.
        QTreeWidgetItem* item = CategoryTreeView::makeCategoryItem(node);
        parent->addChild(item);
        parent->setExpanded(true);
        m_tree->setCurrentItem(item);
        m_categoryName->setFocus();
        m_categoryName->selectAll();
    });
}

// Works only when the selected node is the category shown in the panel. A new row is cancelled, a
// saved one removed, and a failure inside guard leaves everything in place.
void TShangPinForm::onDeleteCategory()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (nodeKind(selected) != CategoryNodeKind || selected != m_categoryItem)
        return;
    TableObject* categories = m_catalogue->categories();
    const bool ok = FormSupport::guard(this, [&] {
        if (m_categoryRow >= 0 && m_categoryRow < categories->rowCount()) {
            if (categories->isNew(m_categoryRow))
                categories->cancel(m_categoryRow);
            else
                categories->remove(m_categoryRow);
        }
    });
    if (!ok)
        return;
    m_categoryItem = nullptr;
    m_categoryRow = -1;
    m_categoryNumber->clear();
    m_categoryFields.load(nullptr, -1);
    // Walks up from the new goods' category. If the deleted category is that category or one of
    // its ancestors, the new goods loses its parent, because deleting the item also deletes the
    // items under it.
    for (QTreeWidgetItem* p = m_newGoodsParent; p; p = p->parent()) {
        if (p == selected)
            m_newGoodsParent = nullptr;
    }
    delete selected;
}

// While a new goods is pending, the button only returns focus to its number field. A refused goods
// save stops here, but the result of the model save is not checked.
void TShangPinForm::onAddGoods()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    if (m_catalogue->pendingNewGoods() >= 0) {
        m_panel->numberField()->setFocus();
        return;
    }
    if (!commitGoods())
        return;
    commitModels();
    QTreeWidgetItem* category = nodeKind(selected) == GoodsNode ? selected->parent() : selected;
    const int number = CategoryTreeView::categoryNumber(category);
    // The root has no category name, so a goods begun on the root gets an empty name and no parent
    // item.
    const QString name = nodeKind(category) == CategoryNodeKind ? category->text(0) : QString();
    FormSupport::guard(this, [&] {
        m_goodsRow = m_catalogue->addGoods(number, name);
        m_newGoodsParent = nodeKind(category) == CategoryNodeKind ? category : nullptr;
        m_panel->load(m_catalogue->goods(), m_goodsRow);
        m_panel->setMode(true, true);
        // The new goods starts with an empty model list.
        m_catalogue->selectModels(QString()); // a new goods has no model rows yet
        m_panel->numberField()->setFocus();
    });
}

// A goods that is being added is cancelled whatever node is selected. A saved goods is removed
// only when a goods node is selected.
void TShangPinForm::onDeleteGoods()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    TableObject* goods = m_catalogue->goods();
    if (m_goodsRow < 0 || m_goodsRow >= goods->rowCount())
        return;
    if (goods->isNew(m_goodsRow)) {
        // The goods being added is dropped; the selected node stays.
        goods->cancel(m_goodsRow);
        m_goodsRow = -1;
        m_newGoodsParent = nullptr;
        m_panel->load(nullptr, -1);
        m_panel->setMode(false, false);
        return;
    }
    if (nodeKind(selected) != GoodsNode)
        return;
    // The panel, list and tree node are cleared only after guard reports the removal went through.
    if (!FormSupport::guard(this, [&] { goods->remove(m_goodsRow); }))
        return;
    clearGoodsPanel();
    m_goodsList->clear();
    delete selected;
}

// Saves in this order: model rows first, then the category shown, then either the pending new
// goods or the edited goods. Any refusal stops the rest.
void TShangPinForm::onSave()
{
    // 1. Model stock rows.
    if (!commitModels())
        return;
    // 2.
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    // 3. The category in the panel.
    if (nodeKind(selected) == CategoryNodeKind && selected == m_categoryItem && !commitCategory())
        return;

    TableObject* goods = m_catalogue->goods();
    const int pending = m_catalogue->pendingNewGoods();
    if (pending >= 0) {
        // 4. A new goods, filed under the category it was begun in, else the one selected.
        const QString problem = m_panel->fields().apply(goods, pending);
        // A problem from apply stops the save unless the root is selected. In that case the save
        // goes on without a category.
        if (!problem.isEmpty() && nodeKind(selected) != RootNode) {
            MessageBox::info(this, problem);
            return;
        }
        // Prefers the category the goods was begun in; otherwise the category of the selected
        // node, which is the node itself or a goods' parent.
        QTreeWidgetItem* parent = m_newGoodsParent ? m_newGoodsParent : CategoryTreeView::categoryOf(selected);
        std::optional<int> category;
        if (nodeKind(selected) != RootNode && nodeKind(parent) == CategoryNodeKind)
            category = CategoryTreeView::categoryNumber(parent);
        bool ok = false;
        FormSupport::guard(this, [&] {
            ok = accepted(m_catalogue->saveNewGoods(pending, category, category ? parent->text(0) : QString()));
        });
        if (!ok)
            return;
        m_newGoodsParent = nullptr;
        m_panel->fields().load(goods, pending); // the panel shows what was saved
        QTreeWidgetItem* item = m_tree->insertGoods(parent, goods->value(pending, col("BH")).toString(),
                                                    goods->value(pending, col("MC")).toString());
        // The panel now follows the saved row, and selecting the new node loads it through
        // showGoods.
        m_goodsRow = pending;
        m_tree->setCurrentItem(item);
        StatusLine::show(
            this, QStringLiteral("已保存：%1（%2）").arg(item->text(0), goods->value(pending, col("BH")).toString()));
        return;
    }
    // 5. An edited goods.
    if (nodeKind(selected) != GoodsNode || m_goodsRow < 0 || m_goodsRow >= goods->rowCount())
        return;
    const QString problem = m_panel->fields().apply(goods, m_goodsRow);
    if (!problem.isEmpty()) {
        MessageBox::info(this, problem);
        return;
    }
    bool saved = false;
    FormSupport::guard(this, [&] {
        const CatalogueSave outcome = m_catalogue->saveGoods(m_goodsRow);
        // The tree, list and status line change only when the save was neither refused nor
        // reported as not saved.
        saved = accepted(outcome) && outcome.saved();
    });
    if (!saved)
        return;
    selected->setText(0, goods->value(m_goodsRow, col("MC")).toString());
    const QString number = goods->value(m_goodsRow, col("BH")).toString();
    FormSupport::guard(this, [&] { m_goodsList->showGoods(number); });
    StatusLine::show(this, QStringLiteral("已保存：%1（%2）").arg(selected->text(0), number));
}

void TShangPinForm::onPrintGoodsList()
{
    // The HTML is built once before the preview opens. The lambda holds it by reference, which
    // stays valid because exec() runs within this function.
    QPrinter printer(QPrinter::HighResolution);
    // Fourteen columns read best across the page.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    QString shop;
    // If reading the shop name fails, the header is built with an empty shop name.
    FormSupport::guard(this, [&] { shop = m_catalogue->shopName(); });
    const QString html = m_goodsList->toHtml(QStringLiteral("商品列表"), shop, Clock::now());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&html](QPrinter* p) {
        QTextDocument document;
        document.setHtml(html);
        document.print(p);
    });
    preview.exec();
}

// The import window is made once and kept. A true result from run rebuilds the whole window
// through FormShow.
void TShangPinForm::onImportGoods()
{
    if (!m_importWindow)
        m_importWindow = new TImportSPForm(m_goodsDM, this);
    if (m_importWindow->run())
        FormShow();
}

void TShangPinForm::onExit()
{
    close();
}

// Model work needs a saved goods: a goods node must be selected with a valid row, and a new goods
// gets a message asking to save it first.
bool TShangPinForm::savedGoodsSelected()
{
    TableObject* goods = m_catalogue->goods();
    if (nodeKind(m_tree->currentItem()) != GoodsNode || m_goodsRow < 0 || m_goodsRow >= goods->rowCount())
        return false;
    if (goods->isNew(m_goodsRow)) {
        MessageBox::info(this, QStringLiteral("请先保存新增的商品"));
        return false;
    }
    return true;
}

void TShangPinForm::onAddModel()
{
    if (!savedGoodsSelected())
        return;
    TableObject* goods = m_catalogue->goods();
    FormSupport::guard(this, [&] {
        // Adds a row for this goods' number and unlocks the name columns. The source row is mapped
        // through the proxy so the grid's current cell lands in column 0 of the new row.
        const int row = m_catalogue->addModelRow(goods->value(m_goodsRow, col("BH")).toString());
        m_panel->setModelColumnsEditable(true);
        ColumnProxy* proxy = m_panel->modelProxy();
        const QModelIndex at =
            proxy->mapFromSource(m_catalogue->models()->index(row, m_catalogue->models()->fieldIndex(col("XHMC"))));
        m_panel->modelGrid()->setCurrentIndex(proxy->index(at.row(), 0));
        m_panel->modelGrid()->setFocus();
    });
}

void TShangPinForm::onDeleteModel()
{
    const QModelIndex current = m_panel->modelGrid()->currentIndex();
    if (!current.isValid())
        return;
    // Maps the grid row back to the model table. A new row is cancelled, a saved one removed.
    const int row = m_panel->modelProxy()->mapToSource(current).row();
    TableObject* models = m_catalogue->models();
    FormSupport::guard(this, [&] {
        if (models->isNew(row))
            models->cancel(row);
        else
            models->remove(row);
    });
}

void TShangPinForm::onColourNameEntered(int row, const QString& name)
{
    // Reached through the proxy's writer for the colour column, like model names.
    FormSupport::guard(this, [&] { m_catalogue->setColourName(row, name); });
}

void TShangPinForm::onSizeColours()
{
    if (!savedGoodsSelected())
        return;
    TableObject* goods = m_catalogue->goods();
    const QString number = goods->value(m_goodsRow, col("BH")).toString();
    FormSupport::guard(this, [&] {
        const QSqlDatabase db = goods->database();
        // choose returns nothing when the dialog is dismissed, and then nothing is created.
        const std::optional<SizeColourDialog::Choice> choice =
            SizeColourDialog::choose(SizeColourModels::sizes(db), SizeColourModels::colours(db), this);
        if (!choice)
            return;
        // The open grid editor is committed before creating models, so a typed value is not lost
        // when rows are added.
        m_panel->commitModelEditor();
        const int created = m_catalogue->createSizeColourModels(number, choice->sizes, choice->colours);
        m_panel->setModelColumnsEditable(false);
        // A count of 0 means every chosen size and colour pair already had a model.
        QString text = created > 0 ? QStringLiteral("已增加%1个型号").arg(created)
                                   : QStringLiteral("所选尺码和色标的型号都已存在");
        // Stock the goods had before its models is in no model: a count puts it where it is.
        const double outside = m_catalogue->stockOutsideModels(number);
        // Any nonzero stock outside the models is added to the message, with a pointer to a stock
        // count to place it.
        if (outside != 0)
            text += QStringLiteral("。该商品有库存%1不在任何型号中，请通过库存盘点录入各型号的数量")
                        .arg(TextFormat::amountText(outside));
        MessageBox::info(this, text);
    });
}

void TShangPinForm::onPriceTags()
{
    // The tag window is made once. The current goods is added only when it is a saved goods;
    // otherwise the window is just brought forward.
    if (!m_tagWindow)
        m_tagWindow = new PriceTagForm(this);
    TableObject* goods = m_catalogue->goods();
    if (nodeKind(m_tree->currentItem()) == GoodsNode && m_goodsRow >= 0 && m_goodsRow < goods->rowCount() &&
        !goods->isNew(m_goodsRow))
        m_tagWindow->addGoods(goods->value(m_goodsRow, col("BH")).toString());
    m_tagWindow->show();
    m_tagWindow->raise();
}
