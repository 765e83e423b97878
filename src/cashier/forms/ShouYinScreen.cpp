// The controls of the sale screen and their layout.
#include "cashier/BasketModel.h"
#include "cashier/Till.h"
#include "cashier/forms/ShouYinUnit.h"
#include "common/forms/HelpWindow.h"
#include "data/Rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every control gets an object name, so it can be found by that name.
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// With auto-default off, Enter in an edit never presses a button. Tab-only focus keeps a mouse
// click from taking the cursor away from the code box.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// One style for the running total and the change figure, white on black.
QString figureStyle()
{
    return QStringLiteral("QLabel { color: white; background: black; font-size: 20px; padding: 4px; }");
}

} // namespace

void TShouYinForm::buildScreen()
{
    setObjectName(QStringLiteral("TShouYinForm"));
    setWindowTitle(QStringLiteral("前台收银"));

    auto* banner = label(this, "Image1", QStringLiteral("前台收银"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(
        QStringLiteral("QLabel { background: #1f4e79; color: white; font-size: 22px; padding: 6px; }"));

    // The view shows the till's basket model as it is; the till changes the basket and the grid
    // follows.
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_till->model());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // Out of the Tab chain: Tab from the amount handed over must not vanish into the basket.
    m_grid->setFocusPolicy(Qt::ClickFocus);
    // Every column in sight without scrolling, down to 1024 x 768: the name takes the
    // spare width, the other columns are as wide as their widest usual text.
    QHeaderView* header = m_grid->horizontalHeader();
    // The name column stretches instead of the last one.
    header->setStretchLastSection(false);
    const QFontMetrics cells = m_grid->fontMetrics();
    const QFontMetrics titles = header->fontMetrics();
    // Each fixed column is sized from a sample of its widest usual text.
    const QPair<int, const char*> samples[] = {{BasketModel::BH, "0000000000"}, {BasketModel::XHMC, "XXL加长"},
                                               {BasketModel::SBMC, "藏青色"},   {BasketModel::DJ, "99999.99"},
                                               {BasketModel::DWMC, "件"},       {BasketModel::SL, "-999"},
                                               {BasketModel::ZK, "100"},        {BasketModel::JE, "999999.99"}};
    for (const auto& [column, sample] : samples) {
        const QString title = m_till->model()->headerData(column, Qt::Horizontal).toString();
        // The column takes the wider of the sample and its title, plus 14 pixels. E.g. a sample of
        // 60 pixels under a 48-pixel title gives a column 74 pixels wide.
        const int width = std::max(cells.horizontalAdvance(QString::fromUtf8(sample)), titles.horizontalAdvance(title));
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        m_grid->setColumnWidth(column, width + 14);
    }
    // With the horizontal scroll bar off, only the name column gives way on a narrow screen, and
    // long names end in an ellipsis.
    header->setSectionResizeMode(BasketModel::MC, QHeaderView::Stretch);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideRight);

    m_code = edit(this, "Edit1");
    // The quantity starts at 1, so scanning a code adds one piece.
    m_quantity = edit(this, "Edit2", QStringLiteral("1"));
    m_stock = edit(this, "Edit3");
    m_stock->setReadOnly(true);
    m_stock->setFocusPolicy(Qt::NoFocus);
    m_totalLabel = label(this, "Label6", QStringLiteral("金额累计：     0.00 元"));
    m_totalLabel->setStyleSheet(figureStyle());
    m_tenderedCaption = label(this, "Label7", QStringLiteral("实收金额："));
    m_tendered = edit(this, "Edit4", QStringLiteral("0.00"));
    auto* many = button(this, "Button16", QStringLiteral("多"));
    // changeAtRest gives the caption shown when there is no change to report.
    m_changeLabel = label(this, "Label9", changeAtRest());
    m_changeLabel->setStyleSheet(figureStyle());
    m_receiptNo = edit(this, "DBEdit1");
    m_receiptNo->setReadOnly(true);
    m_receiptNo->setFocusPolicy(Qt::NoFocus);

    m_sale = new QRadioButton(QStringLiteral("销售"), this);
    m_sale->setObjectName(QStringLiteral("RadioButton1"));
    // The screen opens in sale mode.
    m_sale->setChecked(true);
    m_return = new QRadioButton(QStringLiteral("退货"), this);
    m_return->setObjectName(QStringLiteral("RadioButton2"));
    for (QRadioButton* r : {m_sale, m_return})
        r->setFocusPolicy(Qt::TabFocus);
    m_rounding = new QCheckBox(QStringLiteral("自动四舍五入"), this);
    m_rounding->setObjectName(QStringLiteral("CheckBox1"));
    m_rounding->setChecked(true);
    m_rounding->setFocusPolicy(Qt::TabFocus);

    m_discount = edit(this, "Edit5", QStringLiteral("100"));
    m_discount->setReadOnly(true);
    m_discount->setFocusPolicy(Qt::NoFocus);
    m_cardNo = edit(this, "Edit7");
    m_cardNo->setReadOnly(true);
    m_cardNo->setFocusPolicy(Qt::NoFocus);

    m_assistant = new QComboBox(this);
    m_assistant->setObjectName(QStringLiteral("ComboBox1"));

    // Code, quantity, stock.
    auto* entry = new QGridLayout;
    // Each row of this grid holds a caption, its field and, for the first two rows, a key hint.
    entry->addWidget(label(this, "Label1", QStringLiteral("编号/条码：")), 0, 0);
    entry->addWidget(m_code, 0, 1);
    entry->addWidget(label(this, "Label2", QStringLiteral("F1：得到光标")), 0, 2);
    entry->addWidget(label(this, "Label3", QStringLiteral("数量：")), 1, 0);
    entry->addWidget(m_quantity, 1, 1);
    entry->addWidget(label(this, "Label4", QStringLiteral("按F2更改数量")), 1, 2);
    entry->addWidget(label(this, "Label5", QStringLiteral("库存：")), 2, 0);
    entry->addWidget(m_stock, 2, 1);
    entry->addWidget(label(this, "Label13", QStringLiteral("当前导购员：")), 3, 0);
    entry->addWidget(m_assistant, 3, 1);
    entry->addWidget(label(this, "Label10", QStringLiteral("单据号：")), 4, 0);
    entry->addWidget(m_receiptNo, 4, 1);
    entry->addWidget(label(this, "Label30", QStringLiteral("收银员：")), 5, 0);
    m_onDuty = label(this, "Label31", QString());
    entry->addWidget(m_onDuty, 5, 1);

    // Figures and payment.
    auto* pay = new QGridLayout;
    pay->addWidget(m_totalLabel, 0, 0, 1, 4);
    pay->addWidget(m_tenderedCaption, 1, 0);
    pay->addWidget(m_tendered, 1, 1);
    pay->addWidget(label(this, "Label8", QStringLiteral("元")), 1, 2);
    pay->addWidget(many, 1, 3);
    pay->addWidget(m_changeLabel, 2, 0, 1, 4);
    auto* mode = new QHBoxLayout;
    mode->addWidget(m_sale);
    mode->addWidget(m_return);
    mode->addWidget(m_rounding);
    auto* rounding = button(this, "Button2", QStringLiteral("四舍五入"));
    rounding->setProperty("Tag", 44);
    mode->addWidget(rounding);
    pay->addLayout(mode, 3, 0, 1, 4);
    pay->addWidget(label(this, "Label11", QStringLiteral("交易折扣:")), 4, 0);
    pay->addWidget(m_discount, 4, 1);
    pay->addWidget(label(this, "Label12", QStringLiteral("会员卡号:")), 5, 0);
    pay->addWidget(m_cardNo, 5, 1);

    // Member information.
    auto* member = new QGroupBox(QStringLiteral("会员信息"), this);
    member->setObjectName(QStringLiteral("GroupBox1"));
    auto* memberGrid = new QGridLayout(member);
    // The member labels take their text from Till and sit two to a row, e.g. the fourth (i = 3) at
    // row 1, column 1. Their object names count up from Label18.
    const QStringList bare = Till::bareMemberLabels();
    for (int i = 0; i < bare.size(); ++i) {
        auto* l = new QLabel(bare.at(i), member);
        l->setObjectName(QStringLiteral("Label%1").arg(18 + i));
        m_memberLabels << l;
        memberGrid->addWidget(l, i / 2, i % 2);
    }
    auto* hiddenName = label(this, "Label14", QStringLiteral("姓名"));
    hiddenName->hide();

    // The previous transaction.
    m_lastTotalLabel = label(this, "Label15", QStringLiteral("上一售单原应收款：0.00"));
    m_lastTenderedLabel = label(this, "Label16", QStringLiteral("上一售单实收金额：0.00"));
    m_lastChangeLabel = label(this, "Label17", QStringLiteral("上一售单找零金额：0.00"));
    auto* last = new QHBoxLayout;
    last->addWidget(m_lastTotalLabel);
    last->addWidget(m_lastTenderedLabel);
    last->addWidget(m_lastChangeLabel);
    last->addStretch();

    // Buttons.
    auto* del = button(this, "Button5", QStringLiteral("删除商品:F3"));
    auto* card = button(this, "Button6", QStringLiteral("会员卡:F4"));
    card->setProperty("Tag", 46);
    auto* popup = button(this, "Button7", QStringLiteral("交易弹出:F5"));
    auto* lookup = button(this, "Button8", QStringLiteral("商品查询:F6"));
    auto* modelButton = button(this, "Button9", QStringLiteral("改变型号(&D)"));
    auto* backOffice = button(this, "Button10", QStringLiteral("后台管理"));
    auto* price = button(this, "Button11", QStringLiteral("更改单价:F7"));
    price->setProperty("Tag", 43);
    auto* cancel = button(this, "Button12", QStringLiteral("取消交易:F8"));
    auto* hold = button(this, "Button13", QStringLiteral("交易挂起:F9"));
    auto* handover = button(this, "Button14", QStringLiteral("换收银员:F12"));
    auto* reprint = button(this, "Button17", QStringLiteral("重打小票(&R)"));
    reprint->setProperty("Tag", Rights::TillReprint);
    auto* drawer = button(this, "Button18", QStringLiteral("开钱箱(&K)"));
    drawer->setProperty("Tag", Rights::TillDrawer);
    auto* leave = button(this, "Button15", QStringLiteral("退出收银(&X)"));
    auto* help = button(this, "Button1", QStringLiteral("操作说明"));
    auto* lineDiscount = button(this, "Button3", QStringLiteral("单品折扣:F10"));
    auto* saleDiscount = button(this, "Button4", QStringLiteral("交易折扣:F11"));
    lineDiscount->hide();
    saleDiscount->hide();
    auto* buttons = new QGridLayout;
    // Fourteen buttons in two rows of seven, e.g. index 8 (the cashier handover) at row 1, column
    // 1.
    const QList<QPushButton*> shown = {del,  card,     popup,   lookup, modelButton, price, cancel,
                                       hold, handover, reprint, drawer, backOffice,  leave, help};
    for (int i = 0; i < shown.size(); ++i)
        buttons->addWidget(shown.at(i), i / 7, i % 7);

    connect(del, &QPushButton::clicked, this, &TShouYinForm::onDeleteLine);
    connect(card, &QPushButton::clicked, this, &TShouYinForm::onMemberCard);
    connect(lookup, &QPushButton::clicked, this, &TShouYinForm::onGoodsLookup);
    connect(modelButton, &QPushButton::clicked, this, &TShouYinForm::onChangeModel);
    connect(backOffice, &QPushButton::clicked, this, &TShouYinForm::onBackOffice);
    connect(price, &QPushButton::clicked, this, &TShouYinForm::onChangePrice);
    connect(cancel, &QPushButton::clicked, this, &TShouYinForm::onCancelTransaction);
    connect(hold, &QPushButton::clicked, this, &TShouYinForm::onHoldTransaction);
    connect(popup, &QPushButton::clicked, this, &TShouYinForm::onRecallTransaction);
    connect(help, &QPushButton::clicked, this, [this] { HelpWindow::show(this); });
    connect(handover, &QPushButton::clicked, this, &TShouYinForm::onChangeCashier);
    connect(reprint, &QPushButton::clicked, this, &TShouYinForm::onReprintReceipt);
    connect(drawer, &QPushButton::clicked, this, &TShouYinForm::onOpenDrawer);
    connect(leave, &QPushButton::clicked, this, &TShouYinForm::onLeaveTill);
    connect(many, &QPushButton::clicked, this, &TShouYinForm::onPayByMethods);
    connect(m_sale, &QRadioButton::clicked, this, &TShouYinForm::onSaleMode);
    connect(m_return, &QRadioButton::clicked, this, &TShouYinForm::onReturnMode);
    // Reached from the keyboard too, the captions staying as the cashier knows them: Alt+M pays over several methods, Alt+T / Alt+S switch between
    // return and sale.
    const QPair<QKeyCombination, QAbstractButton*> altKeys[] = {
        {Qt::ALT | Qt::Key_M, many}, {Qt::ALT | Qt::Key_T, m_return}, {Qt::ALT | Qt::Key_S, m_sale}};
    for (const auto& [keys, target] : altKeys) {
        // A plain copy of the structured binding, which the lambda can capture.
        QAbstractButton* pressed = target;
        // The button is the receiver, so the connection ends if the button is deleted. Focus moves
        // to the button, and animateClick emits clicked, so a radio button runs its mode handler
        // just as a mouse click does.
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, pressed, [pressed] {
            pressed->setFocus(Qt::ShortcutFocusReason);
            pressed->animateClick();
        });
    }

    auto* side = new QVBoxLayout;
    side->addLayout(entry);
    side->addLayout(pay);
    side->addWidget(member);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    // The basket takes three parts of the width and the side panel two.
    middle->addWidget(m_grid, 3);
    middle->addLayout(side, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(middle, 1);
    layout->addLayout(last);
    layout->addLayout(buttons);

    // The cashier walks code → assistant → amount handed over, then the rest.
    setTabOrder(m_code, m_assistant);
    // The last link goes back to the code box, so Tab cycles through these controls.
    setTabOrder(m_assistant, m_tendered);
    setTabOrder(m_tendered, many);
    setTabOrder(many, m_sale);
    setTabOrder(m_sale, m_return);
    setTabOrder(m_return, m_code);
    // Never larger than the screen it opens on (a till's may be 1024 x 768).
    QSize size(1100, 680);
    // Before the window is placed, screen() may be null; the default size then stands.
    if (const QScreen* shownOn = screen())
        size = size.boundedTo(shownOn->availableGeometry().size());
    // The size never drops below what the layout needs, even when that is larger than the screen.
    // E.g. an available area of 1024 × 738 gives 1024 × 680.
    resize(size.expandedTo(minimumSizeHint()));
}
