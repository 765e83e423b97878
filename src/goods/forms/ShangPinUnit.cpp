/*
 * Builds and runs the goods maintenance window: a category tree on the left, the selected
 * category's fields and goods list in the middle, and a goods panel with a grid of per-model stock
 * on the right. All data is reached through m_catalogue, which yields the category, goods and
 * model tables. m_categoryFields and m_goodsFields bind the widgets to columns; they load rows
 * into the widgets and apply the edits back. Closing commits the category, goods and models in
 * that order, and moving to a goods node commits the goods and models first. A new goods stays
 * pending in the goods table until it is saved, and m_newGoodsParent remembers the category it was
 * begun under.
 */
#include "goods/forms/ShangPinUnit.h"

#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "data/BaseInfoDMUnit.h"
#include "data/DbError.h"
#include "data/TableObject.h"
#include "goods/CategoryTree.h"
#include "goods/GoodsCatalogue.h"
#include "goods/GoodsListModel.h"
#include "goods/ShangPinGLDMUnit.h"
#include "goods/forms/ImportSPUnit.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
// Every column name used here is plain ASCII, so Latin-1 conversion is enough.
QString col(const char* name)
{
    return QString::fromLatin1(name);
}

// A goods node holds its name and number itself: a shop has a hundred thousand of them,
// and the generic item's per-role storage made rebuilding the tree twice as slow.
class GoodsItem : public QTreeWidgetItem
{
public:
    // The item type is UserType plus GoodsNode; nodeKind subtracts UserType again to tell goods
    // nodes from category and root nodes.
    GoodsItem(const QString& number, const QString& name)
        : QTreeWidgetItem(UserType + TShangPinForm::GoodsNode), m_number(number), m_name(name)
    {
    }

    // Column 0's display, edit, icon and number roles come from the members; every other column
    // and role falls back to the base item's storage.
    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return m_name;
            case Qt::DecorationRole:
                return icon();
            case TShangPinForm::NumberRole:
                return m_number;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    // A name change calls emitDataChanged so the view repaints the node; a number change does not,
    // because the number is not displayed.
    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            m_name = value.toString();
            emitDataChanged();
        } else if (column == 0 && role == TShangPinForm::NumberRole) {
            m_number = value.toString();
        } else {
            QTreeWidgetItem::setData(column, role, value);
        }
    }

private:
    static const QIcon& icon()
    {
        // The icon is created once on first use and then shared by every goods node.
        static const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        return file;
    }
    QString m_number;
    QString m_name;
};
} // namespace

TShangPinForm::TShangPinForm(TShangPinGLDM* goods, TBaseInfoDM* base, QWidget* parent)
    : QWidget(parent), m_goodsDM(goods), m_baseDM(base), m_catalogue(new GoodsCatalogue(goods))
{
    // Qt::Window makes this widget a top-level window even though it has a parent.
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("ShangPinForm"));
    setWindowTitle(QStringLiteral("商品档案管理"));
    buildLayout();
    // The goods panel starts out not editable and not in adding mode.
    setGoodsPanelMode(false, false);
    resize(1200, 720);
}

TShangPinForm::~TShangPinForm()
{
    // m_catalogue is created with new in the constructor and is freed only here.
    delete m_catalogue;
}

// ---- layout --------------------------------------------------------------------------

void TShangPinForm::buildLayout()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    // Each pair is an object name and a caption; the & marks the letter of the Alt shortcut.
    const QList<QPair<const char*, const char*>> buttons = {
        {"Button1", "增加分类(&A)"},     {"Button2", "删除分类(&B)"},       {"Button3", "增加商品(&C)"},
        {"Button4", "删除商品(&D)"},     {"Button5", "保存数据(&F)"},       {"Button6", "进退货管理(&G)"},
        {"Button7", "商品销售查询(&H)"}, {"Button8", "商品进退货查询(&I)"}, {"Button9", "打印商品列表(&J)"},
        {"Button10", "导入商品(&K)"},    {"Button11", "退出(&X)"}};
    // Lets the connections below look the buttons up by their object names.
    QHash<QString, QPushButton*> made;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.second), bar);
        button->setObjectName(QString::fromLatin1(b.first));
        button->setAutoDefault(false);
        barLayout->addWidget(button);
        made.insert(button->objectName(), button);
    }
    barLayout->addStretch(1);
    // Rights that unlock the buttons (their Tag).
    made.value(QStringLiteral("Button6"))->setProperty("Tag", 31);
    made.value(QStringLiteral("Button8"))->setProperty("Tag", 38);
    connect(made.value(QStringLiteral("Button1")), &QPushButton::clicked, this, &TShangPinForm::Button1Click);
    connect(made.value(QStringLiteral("Button2")), &QPushButton::clicked, this, &TShangPinForm::Button2Click);
    connect(made.value(QStringLiteral("Button3")), &QPushButton::clicked, this, &TShangPinForm::Button3Click);
    connect(made.value(QStringLiteral("Button4")), &QPushButton::clicked, this, &TShangPinForm::Button4Click);
    connect(made.value(QStringLiteral("Button5")), &QPushButton::clicked, this, &TShangPinForm::Button5Click);
    // Buttons 6 to 8 only forward to this form's signals; no slot here handles them.
    connect(made.value(QStringLiteral("Button6")), &QPushButton::clicked, this, &TShangPinForm::purchaseSlipsRequested);
    connect(made.value(QStringLiteral("Button7")), &QPushButton::clicked, this, &TShangPinForm::salesQueryRequested);
    connect(made.value(QStringLiteral("Button8")), &QPushButton::clicked, this, &TShangPinForm::purchaseQueryRequested);
    connect(made.value(QStringLiteral("Button9")), &QPushButton::clicked, this, &TShangPinForm::Button9Click);
    connect(made.value(QStringLiteral("Button10")), &QPushButton::clicked, this, &TShangPinForm::Button10Click);
    connect(made.value(QStringLiteral("Button11")), &QPushButton::clicked, this, &TShangPinForm::Button11Click);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    // Uniform row heights spare the view from measuring each row of a large tree.
    m_tree->setUniformRowHeights(true);
    m_tree->setMinimumWidth(160);
    // Long names scroll sideways instead of being cut off.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->header()->resizeSection(0, 360);
    // currentItemChanged drives all switching of the panels; FormShow holds it off through
    // m_building while it rebuilds the tree.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TShangPinForm::currentNodeChanged);

    // Category panel.
    auto* categoryPanel = new QWidget(this);
    categoryPanel->setObjectName(QStringLiteral("Panel2"));
    auto* cl = new QHBoxLayout(categoryPanel);
    m_categoryNumber = new QLineEdit(categoryPanel);
    m_categoryNumber->setObjectName(QStringLiteral("DBEdit1"));
    m_categoryName = new QLineEdit(categoryPanel);
    m_categoryName->setObjectName(QStringLiteral("DBEdit2"));
    m_categoryDescription = new QLineEdit(categoryPanel);
    m_categoryDescription->setObjectName(QStringLiteral("DBEdit3"));
    FormSupport::setEditable(m_categoryNumber, false, true);
    cl->addWidget(new QLabel(QStringLiteral("编号:"), categoryPanel));
    cl->addWidget(m_categoryNumber);
    cl->addWidget(new QLabel(QStringLiteral("类名:"), categoryPanel));
    cl->addWidget(m_categoryName, 1);
    cl->addWidget(new QLabel(QStringLiteral("说明:"), categoryPanel));
    cl->addWidget(m_categoryDescription, 2);
    // Only the name and description are bound; showCategory fills the number edit by hand.
    m_categoryFields.bind(m_categoryName, col("LM"), QStringLiteral("类名:"));
    m_categoryFields.bind(m_categoryDescription, col("SM"), QStringLiteral("说明:"));
    FormSupport::enterMovesFocus(m_categoryName);
    FormSupport::enterMovesFocus(m_categoryDescription);

    // Goods list with its footer.
    m_goodsList = new GoodsListModel(this, m_goodsDM->connectionName());
    m_goodsGrid = new FooterGrid(this);
    m_goodsGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_goodsGrid->setModel(m_goodsList);
    QTableView* list = m_goodsGrid->view();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->verticalHeader()->hide();
    // The footer labels the name column and sums the stock and sold columns.
    m_goodsGrid->setFooterText(GoodsListModel::Name, QStringLiteral("合计："));
    m_goodsGrid->setFooterSum(GoodsListModel::Stock);
    m_goodsGrid->setFooterSum(GoodsListModel::Sold);

    auto* middle = new QWidget(this);
    auto* ml = new QVBoxLayout(middle);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(categoryPanel);
    ml->addWidget(m_goodsGrid, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(middle);
    splitter->addWidget(buildGoodsPanel());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 2);
    // Initial pixel widths; the stretch factors set above share any later resizing 1:3:2.
    splitter->setSizes({240, 540, 420});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
}

// Lays the fields out on a four-column grid of label and field pairs, and binds each input to its
// column in m_goodsFields as it goes.
QWidget* TShangPinForm::buildGoodsPanel()
{
    auto* box = new QGroupBox(QStringLiteral("商品信息:"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(box);
    int row = 0;
    int column = 0;
    // Places a label and field at the running row and column. A normal pair takes two grid
    // columns; a wide one takes the label column plus three and starts on a fresh row. For
    // example, at column 2 a wide field moves to column 0 of the next row, and column then becomes
    // 4, so the next pair starts yet another row.
    auto place = [&](const QString& caption, QWidget* field, bool wide = false) {
        if (wide && column != 0) {
            ++row;
            column = 0;
        }
        grid->addWidget(new QLabel(caption, box), row, column);
        grid->addWidget(field, row, column + 1, 1, wide ? 3 : 1);
        column += wide ? 4 : 2;
        if (column >= 4) {
            ++row;
            column = 0;
        }
    };
    auto edit = [&](const char* name, const char* column, const QString& caption, bool wide = false) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        place(caption, e, wide);
        m_goodsFields.bind(e, QString::fromLatin1(column), caption);
        FormSupport::enterMovesFocus(e);
        return e;
    };
    auto combo = [&](const char* name, const char* column, const QString& caption) {
        auto* c = new QComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        // Editable, but with NoInsert, so typed text is never added to the list of choices.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        place(caption, c);
        m_goodsFields.bind(c, QString::fromLatin1(column), caption);
        FormSupport::enterMovesFocus(c);
        return c;
    };
    // Check boxes are bound but not placed; each caller puts its box into the grid itself.
    auto check = [&](const char* name, const char* column, const QString& caption) {
        auto* c = new QCheckBox(caption, box);
        c->setObjectName(QString::fromLatin1(name));
        m_goodsFields.bind(c, QString::fromLatin1(column), caption);
        return c;
    };

    m_goodsNumber = edit("DBEdit4", "BH", QStringLiteral("商品编号:"));
    m_categoryCombo = combo("DBComboBox1", "LBMC", QStringLiteral("类别:"));
    edit("DBEdit5", "TXM", QStringLiteral("条形码:"));
    edit("DBEdit6", "MC", QStringLiteral("商品名称："));
    edit("DBEdit7", "GG", QStringLiteral("规格型号:"));
    m_unitCombo = combo("DBComboBox2", "DWMC", QStringLiteral("商品单位:"));
    m_stock = edit("DBEdit8", "KC", QStringLiteral("库存数量:"));
    m_sold = edit("DBEdit9", "YSC", QStringLiteral("销售数量:"));
    edit("DBEdit13", "SPCD", QStringLiteral("商品产地:"));
    // Column is 2 here after the origin pair, so the box lands in grid column 3 of the same row;
    // row and column are then advanced by hand.
    grid->addWidget(check("DBCheckBox1", "SFJF", QStringLiteral("参与积分")), row, column + 1);
    ++row;
    column = 0;
    m_retailPrice = edit("DBEdit10", "LSJ", QStringLiteral("零售价:"));
    // Fixed at column 3, beside the retail price pair.
    grid->addWidget(check("DBCheckBox2", "SFCX", QStringLiteral("促销商品")), row, 3);
    ++row;
    column = 0;
    m_promotionDiscount = edit("DBEdit11", "CXZK", QStringLiteral("促销折扣:"));
    // The promotion and member prices are labels bound to no column; they are recomputed from the
    // discount and retail price edits.
    m_promotionPrice = new QLabel(QStringLiteral("0"), box);
    m_promotionPrice->setObjectName(QStringLiteral("PromotionPrice"));
    place(QStringLiteral("促销价:"), m_promotionPrice);
    grid->addWidget(check("DBCheckBox3", "SFDZ", QStringLiteral("参与打折")), row, 1);
    ++row;
    column = 0;
    m_memberDiscount = edit("DBEdit12", "HYZK", QStringLiteral("会员折扣:"));
    m_memberPrice = new QLabel(QStringLiteral("0"), box);
    m_memberPrice->setObjectName(QStringLiteral("MemberPrice"));
    place(QStringLiteral("会员价:"), m_memberPrice);
    auto* shelfLife = edit("DBEdit14", "BZQ", QStringLiteral("保质期:"));
    // Column is 2 right after the shelf-life field, so the unit label sits beside that field; the
    // row is then advanced by hand.
    grid->addWidget(new QLabel(QStringLiteral("天"), box), row, 2);
    Q_UNUSED(shelfLife);
    ++row;
    column = 0;
    edit("DBEdit15", "BJSL", QStringLiteral("报警数量:"));
    edit("DBEdit16", "JHJ", QStringLiteral("进货价:"));

    auto* memo = new QPlainTextEdit(box);
    memo->setObjectName(QStringLiteral("DBMemo1"));
    memo->setMaximumHeight(60);
    place(QStringLiteral("商品简介:"), memo, true);
    auto* picture = new QLabel(box);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setMinimumHeight(40);
    picture->setFrameShape(QFrame::StyledPanel);
    place(QStringLiteral("商品图片:"), picture, true);

    // Model stock.
    auto* modelLabel = new QLabel(QStringLiteral("各型号库存明细:"), box);
    auto* add = new QPushButton(QStringLiteral("增加"), box);
    add->setObjectName(QStringLiteral("Button12"));
    add->setAutoDefault(false);
    auto* remove = new QPushButton(QStringLiteral("删除"), box);
    remove->setObjectName(QStringLiteral("Button13"));
    remove->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &TShangPinForm::Button12Click);
    connect(remove, &QPushButton::clicked, this, &TShangPinForm::Button13Click);
    auto* modelBar = new QHBoxLayout;
    modelBar->addWidget(modelLabel);
    modelBar->addStretch(1);
    modelBar->addWidget(add);
    modelBar->addWidget(remove);
    // Starts the model bar on a fresh row if the last pair left its row half full.
    if (column != 0)
        ++row;
    grid->addLayout(modelBar, row++, 0, 1, 4);

    m_modelProxy = new ColumnProxy(this);
    // The proxy shows only these three columns of the model table, under its own captions.
    m_modelProxy->setColumns(m_goodsDM->TB_XHKCMX(), {{col("XHMC"), QStringLiteral("商品型号"), true},
                                                      {col("KC"), QStringLiteral("库存"), true},
                                                      {col("YMC"), QStringLiteral("卖出"), true, true}});
    // Edits to the model name column go through the catalogue's setModelName instead of being
    // written straight into the row.
    m_modelProxy->setWriter(col("XHMC"), [this](int r, const QVariant& v) {
        DBGridEh1Columns0UpdateData(r, v.toString());
        return true;
    });
    connect(m_modelProxy, &ColumnProxy::refused, this, [this](const QString& caption, const QString& text) {
        MessageBox::info(this, QStringLiteral("“%1”必须是数字：%2").arg(caption, text));
    });
    m_modelGrid = new QTableView(box);
    m_modelGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_modelGrid->setModel(m_modelProxy);
    m_modelGrid->verticalHeader()->hide();
    m_modelGrid->horizontalHeader()->setStretchLastSection(true);
    // Column 0 is edited with a pick list, whose items FormShow fills from the catalogue's model
    // names.
    m_modelPickList = new PickListDelegate(m_modelGrid);
    m_modelGrid->setItemDelegateForColumn(0, m_modelPickList);
    grid->addWidget(m_modelGrid, row, 0, 1, 4);
    grid->setRowStretch(row, 1);

    // A change of retail price updates both derived prices; each discount updates only its own
    // price.
    connect(m_retailPrice, &QLineEdit::textChanged, this, &TShangPinForm::DBEdit10Change);
    connect(m_promotionDiscount, &QLineEdit::textChanged, this, &TShangPinForm::DBEdit11Change);
    connect(m_memberDiscount, &QLineEdit::textChanged, this, &TShangPinForm::DBEdit12Change);
    return box;
}

// ---- tree ----------------------------------------------------------------------------

int TShangPinForm::nodeKind(const QTreeWidgetItem* item)
{
    // A null item gives -1.
    return item ? item->type() - QTreeWidgetItem::UserType : -1;
}

int TShangPinForm::categoryNumber(const QTreeWidgetItem* node)
{
    // Anything that is not a category node, the root and null included, yields -1; the root item
    // also stores -1 as its number.
    if (!node || nodeKind(node) != CategoryNodeKind)
        return -1;
    return node->data(0, NumberRole).toInt();
}

QTreeWidgetItem* TShangPinForm::makeGoodsItem(const QString& number, const QString& name)
{
    return new GoodsItem(number, name);
}

QTreeWidgetItem* TShangPinForm::makeCategoryItem(const CategoryNode& node)
{
    static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    auto* item = new QTreeWidgetItem(QStringList{node.record.name}, QTreeWidgetItem::UserType + CategoryNodeKind);
    item->setData(0, NumberRole, node.record.number);
    item->setData(0, DescriptionRole, node.record.description);
    item->setData(0, ParentRole, node.record.parent);
    item->setIcon(0, icon);
    QList<QTreeWidgetItem*> children;
    // Goods children come first and sub-categories after them, the order Button5Click also keeps
    // when it inserts a saved goods; all children are added in one call.
    children.reserve(node.goods.size() + node.children.size());
    for (const GoodsEntry& g : node.goods)
        children << makeGoodsItem(g.number, g.name);
    for (const CategoryNode& c : node.children)
        children << makeCategoryItem(c);
    item->addChildren(children);
    return item;
}

void TShangPinForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events, such as restoring the window from minimised, do not rebuild the
    // tree; only a show caused by the program does.
    if (!event->spontaneous())
        FormShow();
}

// Closing keeps what was typed for a category, a goods or its models, as moving on does;
// the next showing empties the panels.
void TShangPinForm::closeEvent(QCloseEvent* event)
{
    // The results are not checked: a failed commit still lets the window close.
    commitCategory();
    commitGoods();
    commitModels();
    QWidget::closeEvent(event);
}

void TShangPinForm::FormShow()
{
    // m_building stops currentNodeChanged from reacting while clear() and the rebuild change the
    // current item.
    m_building = true;
    m_tree->clear();
    m_categoryItem = nullptr;
    m_categoryRow = -1;
    m_newGoodsParent = nullptr;
    m_categoryFields.load(nullptr, -1);
    m_categoryNumber->clear();
    m_goodsList->clear();
    // A goods with unsaved model rows keeps the panel, so "保存数据(&F)" can still save them.
    if (m_catalogue->pendingNewGoods() < 0 && !m_catalogue->models()->hasPendingChanges()) {
        m_goodsRow = -1;
        m_goodsFields.load(nullptr, -1);
        resetPriceDisplays();
        setGoodsPanelMode(false, false);
        // The model rows go with the goods: left on show, "删除" would remove rows of a
        // goods the panel no longer shows.
        m_catalogue->models()->clear();
        setModelColumnsEditable(false);
    }
    // If guard reports a failure part way, whatever was not reached stays cleared, and m_building
    // is still reset below.
    FormSupport::guard(this, [this] {
        const CategoryNode root = m_catalogue->tree();
        static const QIcon rootIcon = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
        auto* rootItem =
            new QTreeWidgetItem(QStringList{CategoryTree::rootName()}, QTreeWidgetItem::UserType + RootNode);
        rootItem->setData(0, NumberRole, -1);
        rootItem->setIcon(0, rootIcon);
        QList<QTreeWidgetItem*> children;
        children.reserve(root.children.size());
        for (const CategoryNode& c : root.children)
            children << makeCategoryItem(c);
        rootItem->addChildren(children);
        m_tree->addTopLevelItem(rootItem);
        rootItem->setExpanded(true);

        const QStringList categories = m_catalogue->categoryNames();
        m_categoryCombo->clear();
        m_categoryCombo->addItems(categories);
        m_unitCombo->clear();
        m_unitCombo->addItems(m_catalogue->unitNames());
        m_modelPickList->setItems(m_catalogue->modelNames());
        // Reloads the goods panel from m_goodsRow, so a goods kept by the check above shows again
        // after the rebuild.
        m_goodsFields.load(m_catalogue->goods(), m_goodsRow);
    });
    m_building = false;
}

void TShangPinForm::currentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (m_building)
        return;
    TreeView1Change(current);
}

void TShangPinForm::TreeView1Change(QTreeWidgetItem* node)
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
    const int number = categoryNumber(node);
    FormSupport::guard(this, [&] {
        TableObject* categories = m_catalogue->categories();
        const int pending = categories->findRow(col("BH"), number);
        // A category added but not yet posted is found among the loaded rows by its number and
        // kept; any other category is fetched by selectCategory, whose row becomes m_categoryRow.
        m_categoryRow = pending >= 0 && categories->isNew(pending) ? pending : m_catalogue->selectCategory(number);
        m_categoryItem = node;
        m_categoryNumber->setText(
            categories->data(categories->index(m_categoryRow, categories->fieldIndex(col("BH")))).toString());
        m_categoryFields.load(categories, m_categoryRow);
        // The goods list switches to this category's goods.
        m_goodsList->showCategory(number);
    });
}

void TShangPinForm::showGoods(QTreeWidgetItem* node)
{
    // Edits to the goods and models being left are saved before another goods replaces them in the
    // panel.
    commitGoods();
    commitModels();
    TableObject* goods = m_catalogue->goods();
    const int pending = m_catalogue->pendingNewGoods();
    if (pending >= 0) {
        // Declining returns with the new goods still in the panel.
        if (!MessageBox::ask(this, QStringLiteral("商品编号不能为空,是否取消新增的商品?")))
            return;
        goods->cancel(pending);
        m_newGoodsParent = nullptr;
    }
    const QString number = node->data(0, NumberRole).toString();
    FormSupport::guard(this, [&] {
        m_goodsRow = m_catalogue->selectGoods(number);
        m_goodsFields.load(goods, m_goodsRow);
        // An existing goods is shown in non-adding mode, editable only when selectGoods found a
        // row.
        setGoodsPanelMode(m_goodsRow >= 0, false);
        m_goodsList->showGoods(number);
        m_catalogue->selectModels(number);
        // The model rows of an existing goods start read-only; Button12Click unlocks them when it
        // adds a row.
        setModelColumnsEditable(false);
    });
}

bool TShangPinForm::commitCategory()
{
    TableObject* categories = m_catalogue->categories();
    // With no category shown, or a row index that is out of range, there is nothing to commit, and
    // that counts as success.
    if (!m_categoryItem || m_categoryRow < 0 || m_categoryRow >= categories->rowCount())
        return true;
    // The row is posted only when the widgets differ from it, or it is new or already modified; a
    // new category is therefore posted on leaving even if it was never touched.
    if (!m_categoryFields.isDirty(categories, m_categoryRow) && !categories->isNew(m_categoryRow) &&
        !categories->isModified(m_categoryRow))
        return true;
    m_categoryFields.apply(categories, m_categoryRow); // text columns only: nothing to refuse
    QTreeWidgetItem* parent = m_categoryItem->parent();
    const int parentNumber = categoryNumber(parent);
    // The parent number is rewritten from the node's place in the tree on every commit, so P_BH
    // follows where the node sits; directly under the root it becomes -1.
    categories->setValue(m_categoryRow, col("P_BH"), parentNumber);
    if (!FormSupport::guard(this, [&] { categories->post(m_categoryRow); }))
        return false;
    // The node's text and roles are refreshed from what was posted.
    const QString name = categories->value(m_categoryRow, col("LM")).toString();
    m_categoryItem->setText(0, name);
    m_categoryItem->setData(0, DescriptionRole, categories->value(m_categoryRow, col("SM")).toString());
    m_categoryItem->setData(0, ParentRole, parentNumber);
    return true;
}

bool TShangPinForm::commitGoods()
{
    TableObject* goods = m_catalogue->goods();
    // A new goods is completed by saving; the question in showGoods covers it.
    if (m_goodsRow < 0 || m_goodsRow >= goods->rowCount() || goods->isNew(m_goodsRow))
        return true;
    if (!m_goodsFields.isDirty(goods, m_goodsRow) && !goods->isModified(m_goodsRow))
        return true;
    // A non-empty result from apply is a refusal: the row is not posted, and false tells the
    // caller to stop.
    const QString problem = m_goodsFields.apply(goods, m_goodsRow);
    if (!problem.isEmpty()) {
        MessageBox::info(this, problem);
        return false;
    }
    if (!FormSupport::guard(this, [&] { goods->post(m_goodsRow); }))
        return false;
    const QString number = goods->value(m_goodsRow, col("BH")).toString();
    const QString name = goods->value(m_goodsRow, col("MC")).toString();
    // Walks the whole tree and renames every goods node that carries this number.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (nodeKind(*it) == GoodsNode && (*it)->data(0, NumberRole).toString() == number)
            (*it)->setText(0, name);
    }
    return true;
}

bool TShangPinForm::commitModels()
{
    TableObject* models = m_catalogue->models();
    // An open cell editor's text is pushed into the model first; otherwise hasPendingChanges would
    // not see the value last typed.
    commitGridEditor(m_modelGrid);
    if (!models->hasPendingChanges())
        return true;
    if (!FormSupport::guard(this, [&] { models->postAll(); }))
        return false;
    // After a successful post, the model columns are locked again.
    setModelColumnsEditable(false);
    return true;
}

// ---- goods panel ---------------------------------------------------------------------

void TShangPinForm::setGoodsPanelMode(bool editable, bool adding)
{
    m_goodsFields.setEditable(editable);
    FormSupport::setEditable(m_goodsNumber, adding, !adding);
    FormSupport::setEditable(m_stock, adding, !adding);
    FormSupport::setEditable(m_sold, false, true);
}

void TShangPinForm::setModelColumnsEditable(bool editable)
{
    // Only the name and sold columns are toggled; the stock column keeps the state setColumns gave
    // it.
    m_modelProxy->setColumnReadOnly(col("XHMC"), !editable);
    m_modelProxy->setColumnReadOnly(col("YMC"), !editable);
}

void TShangPinForm::commitGridEditor(QTableView* grid)
{
    const QModelIndex editing = grid->currentIndex();
    // indexWidget returns the editor open on the current cell, if any; with none open, nothing is
    // committed.
    if (QWidget* editor = grid->indexWidget(editing))
        Q_EMIT grid->itemDelegateForIndex(editing)->commitData(editor);
}

// An empty panel shows no prices of the goods it showed before.
void TShangPinForm::resetPriceDisplays()
{
    m_promotionPrice->setText(QStringLiteral("0"));
    m_memberPrice->setText(QStringLiteral("0"));
}

void TShangPinForm::updatePromotionPrice()
{
    // When compute yields no value, the label keeps the price it showed last.
    if (const auto price = PriceDisplay::compute(m_promotionDiscount->text(), m_retailPrice->text()))
        m_promotionPrice->setText(*price);
}

void TShangPinForm::updateMemberPrice()
{
    if (const auto price = PriceDisplay::compute(m_memberDiscount->text(), m_retailPrice->text()))
        m_memberPrice->setText(*price);
}

void TShangPinForm::DBEdit10Change()
{
    updatePromotionPrice();
    updateMemberPrice();
}

void TShangPinForm::DBEdit11Change()
{
    updatePromotionPrice();
}

void TShangPinForm::DBEdit12Change()
{
    updateMemberPrice();
}

void TShangPinForm::DBGridEh1Columns0UpdateData(int row, const QString& name)
{
    FormSupport::guard(this, [&] { m_catalogue->setModelName(row, name); });
}

// ---- buttons -------------------------------------------------------------------------

void TShangPinForm::Button1Click()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    // On a goods node the new category goes beside it, under the goods' category; on the root or
    // on a category it goes underneath.
    QTreeWidgetItem* parent = nodeKind(selected) == GoodsNode ? selected->parent() : selected;
    // The current category is committed first; if that fails, no category is added.
    if (!commitCategory())
        return;
    const int parentNumber = categoryNumber(parent);
    FormSupport::guard(this, [&] {
        TableObject* categories = m_catalogue->categories();
        const int row = m_catalogue->addCategory(parentNumber);
        CategoryNode node;
        // The number and name are read back from the row addCategory made, so the node matches
        // what the table holds.
        node.record.number = categories->value(row, col("BH")).toInt();
        node.record.name = categories->value(row, col("LM")).toString();
        node.record.parent = parentNumber;
        QTreeWidgetItem* item = makeCategoryItem(node);
        parent->addChild(item);
        parent->setExpanded(true);
        // Making the new node current runs TreeView1Change, which loads it into the category panel
        // before the name field takes focus.
        m_tree->setCurrentItem(item);
        m_categoryName->setFocus();
        m_categoryName->selectAll();
    });
}

void TShangPinForm::Button2Click()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    // Only the category shown in the panel can be deleted, so m_categoryRow belongs to the
    // selected node.
    if (nodeKind(selected) != CategoryNodeKind || selected != m_categoryItem)
        return;
    TableObject* categories = m_catalogue->categories();
    const bool ok = FormSupport::guard(this, [&] {
        if (m_categoryRow >= 0 && m_categoryRow < categories->rowCount()) {
            // A category not yet posted is cancelled; a saved one is removed.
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
    // If the pending new goods was begun under the deleted category or any category below it, its
    // remembered parent is dropped, because deleting the node frees those items too.
    for (QTreeWidgetItem* p = m_newGoodsParent; p; p = p->parent()) {
        if (p == selected)
            m_newGoodsParent = nullptr;
    }
    // Deleting the item also deletes all of its child nodes.
    delete selected;
}

void TShangPinForm::Button3Click()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    // Only one new goods at a time: while one is pending, focus goes back to its number field.
    if (m_catalogue->pendingNewGoods() >= 0) {
        m_goodsNumber->setFocus();
        return;
    }
    if (!commitGoods())
        return;
    // Only a failure to commit the goods stops the adding; the result of committing the models is
    // not checked.
    commitModels();
    QTreeWidgetItem* category = nodeKind(selected) == GoodsNode ? selected->parent() : selected;
    const int number = categoryNumber(category);
    // On the root no category name is passed and m_newGoodsParent stays null, so Button5Click
    // files the goods under whatever is selected at save time.
    const QString name = nodeKind(category) == CategoryNodeKind ? category->text(0) : QString();
    FormSupport::guard(this, [&] {
        m_goodsRow = m_catalogue->addGoods(number, name);
        m_newGoodsParent = nodeKind(category) == CategoryNodeKind ? category : nullptr;
        m_goodsFields.load(m_catalogue->goods(), m_goodsRow);
        setGoodsPanelMode(true, true);
        m_catalogue->selectModels(QString()); // a new goods has no model rows yet
        m_goodsNumber->setFocus();
    });
}

void TShangPinForm::Button4Click()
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
        m_goodsFields.load(nullptr, -1);
        resetPriceDisplays();
        setGoodsPanelMode(false, false);
        return;
    }
    // A saved goods can be deleted only while its node is selected, because that node is deleted
    // afterwards.
    if (nodeKind(selected) != GoodsNode)
        return;
    if (!FormSupport::guard(this, [&] { goods->remove(m_goodsRow); }))
        return;
    m_goodsRow = -1;
    m_goodsFields.load(nullptr, -1);
    resetPriceDisplays();
    setGoodsPanelMode(false, false);
    m_goodsList->clear();
    // The model rows are cleared along with the goods, as in FormShow.
    m_catalogue->models()->clear();
    delete selected;
}

void TShangPinForm::Button5Click()
{
    // 1. Model stock rows.
    TableObject* models = m_catalogue->models();
    // The model rows are posted before the tree selection is even checked.
    commitGridEditor(m_modelGrid);
    if (models->hasPendingChanges()) {
        if (!FormSupport::guard(this, [&] { models->postAll(); }))
            return;
        setModelColumnsEditable(false);
    }
    // 2.
    QTreeWidgetItem* selected = m_tree->currentItem();
    // With nothing selected, only the model rows are saved.
    if (!selected)
        return;
    // 3. The category in the panel.
    if (nodeKind(selected) == CategoryNodeKind && selected == m_categoryItem && !commitCategory())
        return;

    TableObject* goods = m_catalogue->goods();
    const int pending = m_catalogue->pendingNewGoods();
    if (pending >= 0) {
        // 4. A new goods.
        if (nodeKind(selected) == RootNode) {
            MessageBox::info(this, QStringLiteral("不能在根部增加商品"));
            return;
        }
        // The widget values go into the pending row before the number check, so the number typed
        // in the panel is what gets checked.
        const QString problem = m_goodsFields.apply(goods, pending);
        if (!problem.isEmpty()) {
            MessageBox::info(this, problem);
            return;
        }
        const QString number = goods->value(pending, col("BH")).toString();
        // A number made only of spaces counts as empty.
        if (number.trimmed().isEmpty()) {
            MessageBox::info(this, QStringLiteral("商品编号不能为空"));
            return;
        }
        // The remembered parent is used first; failing that, a selected goods' category, or else
        // the selected node itself.
        QTreeWidgetItem* parent = m_newGoodsParent                  ? m_newGoodsParent
                                  : nodeKind(selected) == GoodsNode ? selected->parent()
                                                                    : selected;
        if (!m_newGoodsParent) {
            // Begun at the root (or before the tree was rebuilt): the goods belongs to the
            // category it is filed under, or the tree would never show it again.
            goods->setValue(pending, col("LBBH"), categoryNumber(parent));
            if (goods->value(pending, col("LBMC")).toString().isEmpty())
                goods->setValue(pending, col("LBMC"), parent->text(0));
        }
        // post is called directly rather than through guard, so a key violation on the number gets
        // its own message.
        try {
            goods->post(pending);
        } catch (const DbError& e) {
            MessageBox::error(this, e.isKeyViolation() ? QStringLiteral("商品编号“%1”已存在").arg(number) : e.text());
            return;
        }
        m_newGoodsParent = nullptr;
        m_goodsFields.load(goods, pending); // the panel shows what was saved
        // Goods come before the sub-categories.
        int at = 0;
        // For example, with children goods, goods, category, the loop stops at 2 and the new goods
        // becomes the third child, after the other goods.
        while (at < parent->childCount() && nodeKind(parent->child(at)) == GoodsNode)
            ++at;
        QTreeWidgetItem* item = makeGoodsItem(number, goods->value(pending, col("MC")).toString());
        parent->insertChild(at, item);
        parent->setExpanded(true);
        m_goodsRow = pending;
        // Making the new node current runs showGoods for it, which selects the goods again by its
        // number.
        m_tree->setCurrentItem(item);
        return;
    }
    // 5. An edited goods.
    if (nodeKind(selected) != GoodsNode || m_goodsRow < 0 || m_goodsRow >= goods->rowCount())
        return;
    const QString problem = m_goodsFields.apply(goods, m_goodsRow);
    if (!problem.isEmpty()) {
        MessageBox::info(this, problem);
        return;
    }
    // Nothing is posted when applying the widgets left the row unmodified.
    if (!goods->isModified(m_goodsRow))
        return;
    if (!FormSupport::guard(this, [&] { goods->post(m_goodsRow); }))
        return;
    selected->setText(0, goods->value(m_goodsRow, col("MC")).toString());
    // The goods list switches to the saved goods, found by its number.
    FormSupport::guard(this, [&] { m_goodsList->showGoods(goods->value(m_goodsRow, col("BH")).toString()); });
}

void TShangPinForm::Button9Click()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The HTML is built once; the paint handler prints it again each time the preview asks for a
    // repaint.
    const QString html = m_goodsList->toHtml(QStringLiteral("商品列表"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&html](QPrinter* p) {
        QTextDocument document;
        document.setHtml(html);
        document.print(p);
    });
    preview.exec();
}

void TShangPinForm::Button10Click()
{
    // The import dialog is made on first use and kept as a child for later imports.
    if (!m_importWindow)
        m_importWindow = new TImportSPForm(m_goodsDM, this);
    m_importWindow->exec();
    // The tree is rebuilt only when importedCount is above zero.
    if (m_importWindow->importedCount() > 0)
        FormShow();
}

void TShangPinForm::Button11Click()
{
    close();
}

void TShangPinForm::Button12Click()
{
    TableObject* goods = m_catalogue->goods();
    // Model rows can be added only to a saved goods whose node is selected.
    if (nodeKind(m_tree->currentItem()) != GoodsNode || m_goodsRow < 0 || m_goodsRow >= goods->rowCount())
        return;
    if (goods->isNew(m_goodsRow)) {
        MessageBox::info(this, QStringLiteral("请先保存新增的商品"));
        return;
    }
    FormSupport::guard(this, [&] {
        const int row = m_catalogue->addModelRow(goods->value(m_goodsRow, col("BH")).toString());
        setModelColumnsEditable(true);
        // The new source row is mapped through the proxy so the cursor lands on the row's first
        // shown column.
        const QModelIndex at = m_modelProxy->mapFromSource(m_catalogue->models()->index(row, 0));
        m_modelGrid->setCurrentIndex(m_modelProxy->index(at.row(), 0));
        m_modelGrid->setFocus();
    });
}

void TShangPinForm::Button13Click()
{
    const QModelIndex current = m_modelGrid->currentIndex();
    if (!current.isValid())
        return;
    // The proxy row is mapped back to the table's row before it is cancelled or removed.
    const int row = m_modelProxy->mapToSource(current).row();
    TableObject* models = m_catalogue->models();
    FormSupport::guard(this, [&] {
        // A row not yet posted is cancelled; a saved one is removed.
        if (models->isNew(row))
            models->cancel(row);
        else
            models->remove(row);
    });
}
