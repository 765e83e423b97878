/*
 * Enters a purchase or return slip line by line. A goods is found by number or barcode and given a
 * quantity, either directly or per model through the model rows and size × colour grid, and a
 * purchase price; it is then saved into an in-memory list of lines shown on the right. Nothing is
 * written until 确认, which sends the header and all lines to SlipService::confirmSlip and reports
 * the new slip number. m_goods and m_goodsCode remember the goods being entered and the code it
 * was found by, so a later edit of the code is noticed. m_open makes the first show of each
 * opening reset the form.
 */
#include "goods/forms/slips/JinTuiHuoRLUnit.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "common/TextFormat.h"
#include "common/forms/DateEdit.h"
#include "common/forms/EnterKey.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "common/forms/StatusLine.h"
#include "data/Sql.h"
#include "goods/RowsModel.h"
#include "goods/SizeColourGrid.h"
#include "goods/forms/QueryFormParts.h"
#include "goods/forms/SizeColourView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

// ---- TJinTuiHuoRLForm ------------------------------------------------------------------

using namespace QueryFormParts;

TJinTuiHuoRLForm::TJinTuiHuoRLForm(QWidget* parent)
    : QDialog(parent), m_kind(new QComboBox(this)), m_supplier(new QComboBox(this)), m_enteredBy(edit(this, "Edit1")),
      m_date(new DateEdit(this)), m_code(edit(this, "Edit2")), m_quantity(edit(this, "Edit3")),
      m_price(edit(this, "Edit4")), m_models(new SlipModelGrid(this)),
      m_modelRowsView(createModelRowsView(this, "DBGrid1", m_models)), m_sizeColourView(new SizeColourView(this)),
      m_modelCells(new SizeColourGrid(this)),
      m_found(new RowsModel(
          {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("库存"), QStringLiteral("零售价")},
          this)),
      m_lineRows(new RowsModel({QStringLiteral("编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                                QStringLiteral("进货价"), QStringLiteral("金额")},
                               this)),
      m_lineGrid(new FooterGrid(this)), m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("TJinTuiHuoRLForm"));
    setWindowTitle(QStringLiteral("商品进退货单录入"));

    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    // Only these two kinds can be chosen; onConfirmSlip compares the choice with giveBack() to
    // decide whether stock must be checked.
    m_kind->addItems({SlipKind::purchase(), SlipKind::giveBack()});
    m_supplier->setObjectName(QStringLiteral("ComboBox2"));
    // FormShow fills in the operator name, and it cannot be typed over.
    m_enteredBy->setReadOnly(true);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setMaximumHeight(60);

    auto* headerBar = new QHBoxLayout;
    headerBar->addWidget(new QLabel(QStringLiteral("类别:"), this));
    headerBar->addWidget(m_kind);
    headerBar->addWidget(new QLabel(QStringLiteral("供应商:"), this));
    headerBar->addWidget(m_supplier, 1);
    headerBar->addWidget(new QLabel(QStringLiteral("制单人:"), this));
    headerBar->addWidget(m_enteredBy);
    headerBar->addWidget(new QLabel(QStringLiteral("时间:"), this));
    headerBar->addWidget(m_date);

    // Left: the entry of one goods.
    auto* entry = new QGroupBox(QStringLiteral("货单录入选择:"), this);
    auto* entryGrid = new QGridLayout(entry);
    QPushButton* lookup = button(entry, "Button7", "F");
    // The lookup and the buttons below take no focus, so Tab and Enter move only among the entry
    // fields and model views.
    lookup->setFocusPolicy(Qt::NoFocus);
    entryGrid->addWidget(new QLabel(QStringLiteral("编号/条码:"), entry), 0, 0);
    entryGrid->addWidget(m_code, 0, 1);
    entryGrid->addWidget(lookup, 0, 2);
    entryGrid->addWidget(new QLabel(QStringLiteral("数量:"), entry), 1, 0);
    entryGrid->addWidget(m_quantity, 1, 1, 1, 2);
    entryGrid->addWidget(new QLabel(QStringLiteral("进货单价:"), entry), 2, 0);
    entryGrid->addWidget(m_price, 2, 1, 1, 2);
    // Quantities per model go into the model rows or, the same figures, the size × colour
    // grid beside them; their sum is the line's quantity.
    entryGrid->addLayout(modelRowsBesideGrid(m_modelRowsView, m_sizeColourView, m_modelCells, m_models), 3, 0, 1, 3);

    auto* helper = new QGroupBox(QStringLiteral("辅助查询表:"), this);
    auto* helperLayout = new QVBoxLayout(helper);
    auto* foundView = new QTableView(helper);
    foundView->setObjectName(QStringLiteral("DBGrid2"));
    foundView->setModel(m_found);
    foundView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    foundView->setFocusPolicy(Qt::NoFocus);
    foundView->setMaximumHeight(90);
    fitColumns(foundView);
    helperLayout->addWidget(foundView);
    QPushButton* save = button(helper, "Button6", "保存");
    save->setFocusPolicy(Qt::NoFocus);
    helperLayout->addWidget(save, 0, Qt::AlignRight);

    auto* left = new QVBoxLayout;
    left->addWidget(entry, 1);
    left->addWidget(helper);

    // Right: the slip's lines.
    auto* linesBox = new QGroupBox(QStringLiteral("货单商品明细:"), this);
    auto* linesLayout = new QVBoxLayout(linesBox);
    m_lineGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_lineGrid->setModel(m_lineRows);
    m_lineGrid->setFooterText(1, QStringLiteral("合计："));
    m_lineGrid->setFooterSum(2);
    m_lineGrid->setFooterSum(4);
    m_lineGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lineGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lineGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Click-only focus keeps the line grid out of the Tab cycle of the entry fields.
    m_lineGrid->view()->setFocusPolicy(Qt::ClickFocus);
    linesLayout->addWidget(m_lineGrid, 1);
    linesLayout->addWidget(new QLabel(QStringLiteral("备注:"), linesBox));
    linesLayout->addWidget(m_memo);

    auto* body = new QHBoxLayout;
    // The entry side holds the model rows and the size × colour grid side by side.
    body->addLayout(left, 4);
    body->addWidget(linesBox, 5);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPushButton* confirm = button(this, "Button1", "确认");
    QPushButton* remove = button(this, "Button2", "删除商品");
    QPushButton* slips = button(this, "Button3", "货单");
    slips->setProperty("Tag", 37); // opens the slip query, which needs its own right
    QPushButton* cancel = button(this, "Button4", "取消");
    QPushButton* quit = button(this, "Button5", "退出");
    for (QPushButton* b : {confirm, remove, slips, cancel, quit}) {
        b->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headerBar);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    resize(1000, 560);

    // Tab runs from code to quantity, price, model rows, then the size × colour grid; leaving that
    // grid's last cell returns to the price through passedLastCell.
    setTabOrder(m_code, m_quantity);
    setTabOrder(m_quantity, m_price);
    setTabOrder(m_price, m_modelRowsView);
    setTabOrder(m_modelRowsView, m_sizeColourView);

    // Enter steps through the entry: a code finds the goods, a quantity moves on to the price, and
    // a price saves the line.
    EnterKey::onEnter(m_code, [this] { onCodeEntered(); });
    EnterKey::onEnter(m_quantity, [this] { onQuantityEntered(); });
    EnterKey::onEnter(m_price, [this] { onPriceEntered(); });
    m_models->attach(this, m_quantity);
    connect(m_sizeColourView, &SizeColourView::passedLastCell, m_price, qOverload<>(&QWidget::setFocus));
    connect(confirm, &QPushButton::clicked, this, &TJinTuiHuoRLForm::onConfirmSlip);
    connect(remove, &QPushButton::clicked, this, &TJinTuiHuoRLForm::onDeleteLine);
    connect(slips, &QPushButton::clicked, this, &TJinTuiHuoRLForm::onShowSlips);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // Cancel and quit both go through close(), so closeEvent asks before unsaved lines are
    // dropped.
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(save, &QPushButton::clicked, this, &TJinTuiHuoRLForm::onSaveLine);
    connect(lookup, &QPushButton::clicked, this, &TJinTuiHuoRLForm::onLookUpGoods);
}

void TJinTuiHuoRLForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs once per opening, not on every show such as un-minimizing, so entered lines
    // are not wiped; closeEvent and onConfirmSlip clear the flag again.
    if (!m_open) {
        m_open = true;
        FormShow();
    }
}

void TJinTuiHuoRLForm::FormShow()
{
    ErrorDisplay::run(this, [this] {
        // The supplier list is reloaded on each opening with a blank first item. The earlier
        // choice is kept if still listed; otherwise findText gives -1, and max picks the blank
        // item at 0.
        const QString current = m_supplier->currentText();
        m_supplier->clear();
        m_supplier->addItem(QString());
        m_supplier->addItems(SlipService::supplierNames(Sql::db()));
        m_supplier->setCurrentIndex(std::max(0, m_supplier->findText(current)));
    });
    m_enteredBy->setText(Session::instance().operatorName());
    m_date->setDate(Clock::today());
    m_lines.clear();
    refreshLines();
    clearEntry();
    m_memo->clear();
    m_code->setFocus();
}

void TJinTuiHuoRLForm::closeEvent(QCloseEvent* event)
{
    // With no lines the window closes without asking. Answering no ignores the event, and the
    // window stays open with everything as it was.
    if (!m_lines.isEmpty() &&
        !MessageBox::ask(this, QStringLiteral("货单还没有确认，已录入的商品将不会保存，是否放弃?"))) {
        event->ignore();
        return;
    }
    m_lines.clear();
    refreshLines();
    clearEntry();
    // Clearing m_open makes the next show run FormShow again.
    m_open = false;
    QDialog::closeEvent(event);
}

bool TJinTuiHuoRLForm::addGoods(const QString& code)
{
    std::optional<SlipGoods> goods;
    QList<SlipModelRow> models;
    // A false result means the lookup failed and was already reported; m_goods and the entry stay
    // as they were.
    if (!ErrorDisplay::run(this, [&] {
            goods = SlipService::findGoods(Sql::db(), code);
            if (goods)
                models = SlipService::modelRowsOf(Sql::db(), goods->number);
        }))
        return false;
    if (!goods) {
        MessageBox::info(this, QStringLiteral("商品不存在，请重新输入"));
        return false;
    }
    m_goods = goods;
    // The trimmed code the goods was found by is kept so onSaveLine can tell whether the code edit
    // has changed since.
    m_goodsCode = code.trimmed();
    m_found->setRows({{goods->number, goods->name, goods->stock, goods->retailPrice}});
    m_models->setRows(models);
    // The quantity is cleared because it belonged to the previous goods.
    m_quantity->clear();
    return true;
}

void TJinTuiHuoRLForm::clearEntry()
{
    m_goods.reset();
    m_goodsCode.clear();
    m_code->clear();
    m_quantity->clear();
    m_price->clear();
    m_models->setRows({});
    m_found->setRows({});
}

void TJinTuiHuoRLForm::refreshLines()
{
    QVector<QVariantList> rows;
    // The grid is rebuilt from m_lines on each call, so m_lines is the slip's only record until it
    // is confirmed.
    for (const SlipLine& l : m_lines)
        rows << QVariantList{l.goodsNo, l.goodsName, double(l.quantity), l.price, l.amount()};
    m_lineRows->setRows(rows);
    m_lineGrid->refreshFooter();
}

void TJinTuiHuoRLForm::commitGridEditor()
{
    // A quantity still being typed in either model view counts: moving off the cell commits it.
    m_modelRowsView->setCurrentIndex(QModelIndex());
    m_sizeColourView->setCurrentIndex(QModelIndex());
}

void TJinTuiHuoRLForm::onCodeEntered()
{
    // A blank code does nothing and leaves focus where it is.
    if (m_code->text().trimmed().isEmpty())
        return;
    // The keyboard goes on to "数量:"; the model views take their quantities by mouse or Tab.
    if (addGoods(m_code->text()))
        m_quantity->setFocus();
}

void TJinTuiHuoRLForm::onQuantityEntered()
{
    if (!m_quantity->text().trimmed().isEmpty())
        m_price->setFocus();
}

void TJinTuiHuoRLForm::onPriceEntered()
{
    if (!m_price->text().trimmed().isEmpty())
        onSaveLine();
}

void TJinTuiHuoRLForm::onSaveLine()
{
    // Committing first makes a quantity still being typed in a model view part of
    // m_models->rows().
    commitGridEditor();
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        MessageBox::info(this, QStringLiteral("请输入商品编号或条码"));
        m_code->setFocus();
        return;
    }
    // No goods has been found, or the code differs from the one last found, so the goods is looked
    // up again.
    if (!m_goods || code != m_goodsCode) {
        // The code was changed after the goods was found: find it now.
        const QString quantity = m_quantity->text();
        if (!addGoods(code)) {
            m_code->setFocus();
            return;
        }
        // If the goods just found has model rows, saving stops so their quantities can be entered
        // first, and the typed quantity is not put back.
        if (m_models->rowCount() > 0) {
            MessageBox::info(this, QStringLiteral("请输入各型号的数量"));
            return;
        }
        m_quantity->setText(quantity);
    }
    SlipLine line;
    // If makeLine fails, the error is shown, nothing is added and the entry stays as typed so it
    // can be corrected.
    if (!ErrorDisplay::run(this, [&] {
            line = SlipService::makeLine(*m_goods, m_quantity->text(), m_price->text(), m_models->rows());
        }))
        return;
    m_lines << line;
    refreshLines();
    clearEntry();
    m_code->setFocus();
    StatusLine::show(this, QStringLiteral("已加入货单：%1（%2）数量 %3，金额 %4")
                               .arg(line.goodsName, line.goodsNo)
                               .arg(line.quantity)
                               .arg(TextFormat::amountText(line.amount())));
}

void TJinTuiHuoRLForm::onDeleteLine()
{
    const int row = m_lineGrid->view()->currentIndex().row();
    if (m_lines.isEmpty())
        return;
    // Only this line and its own model rows go.
    m_lines.removeAt(row >= 0 && row < m_lines.size() ? row : m_lines.size() - 1);
    refreshLines();
}

void TJinTuiHuoRLForm::onShowSlips()
{
    // The form only signals, and whoever listens opens the slip query.
    Q_EMIT slipQueryRequested();
}

void TJinTuiHuoRLForm::onConfirmSlip()
{
    if (m_lines.isEmpty()) {
        MessageBox::info(this, QStringLiteral("货单中没有商品，请先录入商品"));
        return;
    }
    // Goods found and given a quantity but not saved as a line would be left off the slip
    // without a word, and its stock with it.
    commitGridEditor();
    // A goods counts as pending when it was found and either a quantity is typed or the model
    // quantities sum to non-zero. Answering no returns to the entry.
    if (m_goods && (!m_quantity->text().trimmed().isEmpty() || m_models->sum() != 0) &&
        !MessageBox::ask(this, QStringLiteral("商品“%1”还没有保存到货单，确认的货单将不包含它，是否继续?")
                                   .arg(m_goods->name)))
        return;
    if (!MessageBox::ask(this, QStringLiteral("确定保存货单录入数据")))
        return;
    // Only returns are checked against stock; a failed check or a no answer stops before anything
    // is written.
    if (m_kind->currentText() == SlipKind::giveBack() && !returnBelowStockAccepted())
        return;
    SlipHeader header;
    header.kind = m_kind->currentText();
    header.supplier = m_supplier->currentText();
    header.enteredBy = m_enteredBy->text();
    header.enteredOn = m_date->date();
    QString number;
    // On failure the lines and the entry stay, so confirming can be tried again.
    if (!ErrorDisplay::run(this, [&] { number = SlipService::confirmSlip(Sql::db(), header, m_lines); }))
        return;
    m_lines.clear();
    refreshLines();
    clearEntry();
    // The number goes on the paper slip and finds the slip again in the slip query.
    MessageBox::info(this, QStringLiteral("货单已保存，单据号：%1").arg(number));
    // done() hides the dialog without a close event, so m_open is cleared here for the next
    // opening to run FormShow.
    m_open = false;
    done(QDialog::Accepted);
    // The signal comes after done(), so listeners find the dialog already hidden with its result
    // set.
    Q_EMIT slipConfirmed(number);
}

void TJinTuiHuoRLForm::onLookUpGoods()
{
    const QString code = m_lookup ? m_lookup() : QString();
    if (code.isEmpty())
        return;
    // addGoods leaves the code edit alone. Putting the same code into it makes onSaveLine's
    // comparison match, so the goods is not looked up again.
    if (addGoods(code)) {
        m_code->setText(code);
        m_goodsCode = code.trimmed();
        m_quantity->setFocus();
    }
}

void TJinTuiHuoRLForm::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the way "关闭" does, not by the dialog's plain reject.
    if (event->key() == Qt::Key_Escape) {
        // close() runs closeEvent, which asks about unsaved lines and clears m_open; QDialog's own
        // Escape handling would reject and hide with neither.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TJinTuiHuoRLForm::returnBelowStockAccepted()
{
    QList<StockShortfall> shortfalls;
    // If the stock check itself fails, the return is not confirmed.
    if (!ErrorDisplay::run(this, [&] { shortfalls = SlipService::returnShortfalls(Sql::db(), m_lines); }))
        return false;
    if (shortfalls.isEmpty())
        return true;
    QStringList goods;
    // Each goods whose return exceeds its stock gets one text line with its name, number, stock,
    // returned quantity and stock after the return.
    for (const StockShortfall& g : std::as_const(shortfalls))
        goods << QStringLiteral("%1（%2）：库存 %3，退货 %4，退货后库存 %5")
                     .arg(g.goodsName, g.goodsNo, TextFormat::amountText(g.stock), TextFormat::amountText(g.returned),
                          TextFormat::amountText(g.after()));
    // A yes answer confirms the return even though stock goes negative.
    return MessageBox::ask(this, QStringLiteral("退货数量大于库存，确认后库存将为负数：\n%1\n是否仍然确认退货？")
                                     .arg(goods.join(QLatin1Char('\n'))));
}
