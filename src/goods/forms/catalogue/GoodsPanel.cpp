/*
 * Builds the "商品信息:" panel and keeps its price displays current. The left side is a grid of
 * caption and field pairs, each bound through m_fields to a column of the goods table. Two labels,
 * not bound to any column, show the promotion and member prices worked out from the retail price
 * and a discount. The right side shows the model table given to the constructor twice: as editable
 * rows through a column proxy, and as a read-only size × colour grid. The window drives the panel
 * with load, setMode, setModelColumnsEditable and setChoices, and model and colour names typed in
 * the grid leave the panel as signals instead of being written here.
 */
#include "goods/forms/catalogue/GoodsPanel.h"

#include "common/forms/MessageBox.h"
#include "data/TableObject.h"
#include "goods/GoodsCatalogue.h"
#include "goods/SizeColourGrid.h"
#include "goods/forms/SizeColourView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Latin-1 conversion of a column name, so the setup below can write col("XHMC") rather than
// repeating fromLatin1.
QString col(const char* name)
{
    return QString::fromLatin1(name);
}
} // namespace

// The models table feeds both the proxy rows and the size × colour grid, so a change to one of its
// rows shows in both views.
GoodsPanel::GoodsPanel(TableObject* models, QWidget* parent) : QGroupBox(QStringLiteral("商品信息:"), parent)
{
    setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    // Three caption/field pairs a row, so the panel fits under the list on a small screen.
    int cell = 0;
    // Fills the grid three pairs to a row: row = cell / 3, caption column = (cell % 3) * 2. The
    // fifth field (cell 4) goes to row 1, caption in column 2 and field in column 3. An empty
    // caption leaves the caption cell blank, as the check boxes need because they carry their own
    // text.
    auto place = [&](const QString& caption, QWidget* field) {
        const int row = cell / 3;
        const int column = (cell % 3) * 2;
        if (!caption.isEmpty())
            grid->addWidget(new QLabel(caption, this), row, column);
        grid->addWidget(field, row, column + 1);
        ++cell;
    };
    // Each helper makes the widget, takes the next cell, binds it to its column together with its
    // caption, and lets Enter move focus on, so every bound field acts alike.
    auto edit = [&](const char* name, const char* column, const QString& caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        place(caption, e);
        m_fields.bind(e, QString::fromLatin1(column), caption);
        FormSupport::enterMovesFocus(e);
        return e;
    };
    auto combo = [&](const char* name, const char* column, const QString& caption) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        // Typing in the combo does not add the text to its choices, so the list stays what
        // setChoices gave it.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // Its width comes from the layout, not from measuring every choice at the first
        // showing: a chain has hundreds of categories.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
        place(caption, c);
        m_fields.bind(c, QString::fromLatin1(column), caption);
        FormSupport::enterMovesFocus(c);
        return c;
    };
    auto check = [&](const char* name, const char* column, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        place(QString(), c);
        m_fields.bind(c, QString::fromLatin1(column), caption);
        // Enter goes on past a check box as past any field.
        FormSupport::enterMovesFocus(c);
        return c;
    };
    // A label starting at "0" and bound to nothing; only updatePromotionPrice and
    // updateMemberPrice change its text.
    auto display = [&](const char* name, const QString& caption) {
        auto* label = new QLabel(QStringLiteral("0"), this);
        label->setObjectName(QString::fromLatin1(name));
        place(caption, label);
        return label;
    };

    // The order of these calls fixes the layout, because each call takes the next cell. m_number
    // is cell 0 (row 0), and the category combo is cell 1 in the same row.
    m_number = edit("DBEdit4", "BH", QStringLiteral("商品编号:"));
    m_categoryCombo = combo("DBComboBox1", "LBMC", QStringLiteral("类别:"));
    m_categoryChoices = new QStringListModel(this);
    m_categoryCombo->setModel(m_categoryChoices);
    edit("DBEdit5", "TXM", QStringLiteral("条形码:"));
    edit("DBEdit6", "MC", QStringLiteral("商品名称："));
    edit("DBEdit7", "GG", QStringLiteral("规格型号:"));
    m_unitCombo = combo("DBComboBox2", "DWMC", QStringLiteral("商品单位:"));
    m_stock = edit("DBEdit8", "KC", QStringLiteral("库存数量:"));
    m_sold = edit("DBEdit9", "YSC", QStringLiteral("销售数量:"));
    edit("DBEdit13", "SPCD", QStringLiteral("商品产地:"));
    m_retailPrice = edit("DBEdit10", "LSJ", QStringLiteral("零售价:"));
    m_promotionDiscount = edit("DBEdit11", "CXZK", QStringLiteral("促销折扣:"));
    m_promotionPrice = display("PromotionPrice", QStringLiteral("促销价:"));
    edit("DBEdit16", "JHJ", QStringLiteral("进货价:"));
    m_memberDiscount = edit("DBEdit12", "HYZK", QStringLiteral("会员折扣:"));
    m_memberPrice = display("MemberPrice", QStringLiteral("会员价:"));
    {
        // "保质期:" … "天": the unit after the field.
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto* shelfLife = new QLineEdit(box);
        shelfLife->setObjectName(QStringLiteral("DBEdit14"));
        row->addWidget(shelfLife, 1);
        row->addWidget(new QLabel(QStringLiteral("天"), box));
        place(QStringLiteral("保质期:"), box);
        // Only the line edit is bound, so the value stored is the field's text alone; "天" is part
        // of the layout only.
        m_fields.bind(shelfLife, col("BZQ"), QStringLiteral("保质期:"));
        FormSupport::enterMovesFocus(shelfLife);
    }
    edit("DBEdit15", "BJSL", QStringLiteral("报警数量:"));
    // The fields so far fill cells 0 to 16, so cell is 17 here. Skipping one cell makes it 18, and
    // the three check boxes fill row 6 by themselves.
    cell += 1;
    check("DBCheckBox1", "SFJF", QStringLiteral("参与积分"));
    check("DBCheckBox2", "SFCX", QStringLiteral("促销商品"));
    check("DBCheckBox3", "SFDZ", QStringLiteral("参与打折"));
    // Columns 1, 3 and 5 hold the fields. Only they stretch, so the captions keep their natural
    // width.
    for (int c = 1; c < 6; c += 2)
        grid->setColumnStretch(c, 1);

    // Bound to nothing: nothing is stored for them.
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("DBMemo1"));
    memo->setMaximumHeight(44);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(64, 44);
    picture->setFrameShape(QFrame::StyledPanel);
    auto* extras = new QHBoxLayout;
    extras->addWidget(new QLabel(QStringLiteral("商品简介:"), this));
    extras->addWidget(memo, 1);
    extras->addWidget(new QLabel(QStringLiteral("商品图片:"), this));
    extras->addWidget(picture);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(extras);
    left->addStretch(1);

    // Model stock. Teal marks what is never typed here: the stock of a model changes
    // through slips, stocktaking and sales only.
    m_addModel = new QPushButton(QStringLiteral("增加"), this);
    m_addModel->setObjectName(QStringLiteral("Button12"));
    m_addModel->setAutoDefault(false);
    m_removeModel = new QPushButton(QStringLiteral("删除"), this);
    m_removeModel->setObjectName(QStringLiteral("Button13"));
    m_removeModel->setAutoDefault(false);
    m_sizeColour = new QPushButton(QStringLiteral("尺码×色标"), this);
    m_sizeColour->setObjectName(QStringLiteral("sizeColourButton"));
    m_sizeColour->setAutoDefault(false);
    m_tags = new QPushButton(QStringLiteral("打印价签"), this);
    m_tags->setObjectName(QStringLiteral("tagButton"));
    m_tags->setAutoDefault(false);
    auto* modelBar = new QHBoxLayout;
    modelBar->addWidget(new QLabel(QStringLiteral("各型号库存明细:"), this));
    modelBar->addStretch(1);
    modelBar->addWidget(m_addModel);
    modelBar->addWidget(m_removeModel);
    auto* modelTools = new QHBoxLayout;
    modelTools->addStretch(1);
    modelTools->addWidget(m_sizeColour);
    modelTools->addWidget(m_tags);

    // Four columns of the model table, each with the caption shown in the grid; the flags after
    // each caption are passed to the proxy as written.
    m_modelProxy = new ColumnProxy(this);
    m_modelProxy->setColumns(models, {{col("XHMC"), QStringLiteral("商品型号"), true},
                                      {col("SBMC"), QStringLiteral("色标"), false},
                                      {col("KC"), QStringLiteral("库存"), true, true},
                                      {col("YMC"), QStringLiteral("卖出"), true}});
    // An edit to the model or colour name is not written into the cell here. The source row and
    // text go out as a signal, and the writer reports success so the proxy accepts the edit.
    m_modelProxy->setWriter(col("XHMC"), [this](int r, const QVariant& v) {
        Q_EMIT modelNameEntered(r, v.toString());
        return true;
    });
    m_modelProxy->setWriter(col("SBMC"), [this](int r, const QVariant& v) {
        Q_EMIT colourNameEntered(r, v.toString());
        return true;
    });
    // The proxy reports a value it refused with the column caption and the text typed; the message
    // tells the person the value must be a number.
    connect(m_modelProxy, &ColumnProxy::refused, this, [this](const QString& caption, const QString& text) {
        MessageBox::info(this, QStringLiteral("“%1”必须是数字：%2").arg(caption, text));
    });
    m_modelGrid = new QTableView(this);
    m_modelGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_modelGrid->setModel(m_modelProxy);
    m_modelGrid->verticalHeader()->hide();
    m_modelGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The pick lists serve grid columns 0 and 1, which are the model and colour names in the order
    // given above. Their items come from setChoices.
    m_modelPickList = new PickListDelegate(m_modelGrid);
    m_modelGrid->setItemDelegateForColumn(0, m_modelPickList);
    m_colourPickList = new PickListDelegate(m_modelGrid);
    m_modelGrid->setItemDelegateForColumn(1, m_colourPickList);

    // The same rows as sizes × colours with their totals; read-only: stock changes through
    // slips, counts and sales.
    m_stockCells = new SizeColourGrid(this);
    // The grid reads the source columns by field index, in the order model name, colour name,
    // stock.
    m_stockCells->setSource(
        models, {models->fieldIndex(col("XHMC")), models->fieldIndex(col("SBMC")), models->fieldIndex(col("KC"))});
    m_stockGrid = new SizeColourView(this);
    m_stockGrid->setObjectName(QStringLiteral("stockGrid"));
    m_stockGrid->setGrid(m_stockCells);
    m_stockGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* right = new QVBoxLayout;
    right->addLayout(modelBar);
    right->addWidget(m_modelGrid, 1);
    right->addLayout(modelTools);
    right->addWidget(new QLabel(QStringLiteral("尺码×色标库存:"), this));
    right->addWidget(m_stockGrid, 1);

    // Stretch factors 3 and 1 give the fields about three quarters of the width and the model
    // stock the rest.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 3);
    layout->addLayout(right, 1);

    // The prices are recomputed on every keystroke. The retail price feeds both displays, and each
    // discount feeds only its own.
    connect(m_retailPrice, &QLineEdit::textChanged, this, &GoodsPanel::onRetailPriceChanged);
    connect(m_promotionDiscount, &QLineEdit::textChanged, this, &GoodsPanel::onPromotionDiscountChanged);
    connect(m_memberDiscount, &QLineEdit::textChanged, this, &GoodsPanel::onMemberDiscountChanged);
}

// The price labels are not bound, so m_fields.load leaves them as they were.
void GoodsPanel::load(const TableObject* goods, int row)
{
    m_fields.load(goods, row);
    if (row < 0) {
        // An empty panel shows no prices of the goods it showed before.
        m_promotionPrice->setText(QStringLiteral("0"));
        m_memberPrice->setText(QStringLiteral("0"));
    }
}

// Number and stock are open to typing only while a goods is being added; the sold count is never
// typed.
void GoodsPanel::setMode(bool editable, bool adding)
{
    m_fields.setEditable(editable);
    FormSupport::setEditable(m_number, adding, !adding);
    FormSupport::setEditable(m_stock, adding, !adding);
    FormSupport::setEditable(m_sold, false, true);
}

// Only the model name and sold columns are switched. The colour and stock columns keep the state
// they were given when the columns were set.
void GoodsPanel::setModelColumnsEditable(bool editable)
{
    m_modelProxy->setColumnReadOnly(col("XHMC"), !editable);
    m_modelProxy->setColumnReadOnly(col("YMC"), !editable);
}

// The categories are replaced as one string list in the shared model. Units are cleared and
// refilled, and the model and colour pick lists are replaced.
void GoodsPanel::setChoices(const QStringList& categories, const QStringList& units, const QStringList& models,
                            const QStringList& colours)
{
    // One list for the model, not an item per category: a chain has hundreds.
    m_categoryChoices->setStringList(categories);
    m_unitCombo->clear();
    m_unitCombo->addItems(units);
    m_modelPickList->setItems(models);
    m_colourPickList->setItems(colours);
}

// Looks for an editor widget at the grid's current index and has that column's delegate commit it.
// The typed value reaches the proxy (and, for names, the signals) before the caller saves. When no
// widget is found nothing happens.
void GoodsPanel::commitModelEditor()
{
    const QModelIndex editing = m_modelGrid->currentIndex();
    if (QWidget* editor = m_modelGrid->indexWidget(editing))
        Q_EMIT m_modelGrid->itemDelegateForIndex(editing)->commitData(editor);
}

// The label changes only when PriceDisplay::compute returns a value; otherwise it keeps its last
// text.
void GoodsPanel::updatePromotionPrice()
{
    if (const auto price = PriceDisplay::compute(m_promotionDiscount->text(), m_retailPrice->text()))
        m_promotionPrice->setText(*price);
}

void GoodsPanel::updateMemberPrice()
{
    if (const auto price = PriceDisplay::compute(m_memberDiscount->text(), m_retailPrice->text()))
        m_memberPrice->setText(*price);
}

// The retail price takes part in both prices, so both are recomputed.
void GoodsPanel::onRetailPriceChanged()
{
    updatePromotionPrice();
    updateMemberPrice();
}

// A promotion discount change leaves the member price as it is.
void GoodsPanel::onPromotionDiscountChanged()
{
    updatePromotionPrice();
}

void GoodsPanel::onMemberDiscountChanged()
{
    updateMemberPrice();
}
