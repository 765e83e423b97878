/*
 * Runs one stock count batch per opening of the dialog. While no batch is open, showing the dialog
 * opens a new one, and its rows fill the count list. A scanned code becomes the current scan
 * (m_scan), and the goods' model rows come up for correction. Its count is stored by
 * onCountEntered, or from corrected models by keepCorrectedModels before the scan is left. Once
 * stored (m_countEntered), each model edit is written at once by modelCorrected. onEndCount writes
 * the batch into stock, emits countEnded and closes, and closeEvent then zeroes m_batch so the
 * next showing starts afresh.
 */
#include "goods/forms/stocktake/KuCunPDUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/EnterKey.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "common/forms/StatusLine.h"
#include "data/Sql.h"
#include "goods/RowsModel.h"
#include "goods/SizeColourGrid.h"
#include "goods/SlipService.h"
#include "goods/forms/QueryFormParts.h"
#include "goods/forms/SizeColourView.h"

#include <QCloseEvent>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

// ---- TKuCunPDForm ----------------------------------------------------------------------

namespace {

// The count list: goods already counted since the marks were last cleared show on red.
class CountListModel : public RowsModel
{
public:
    using RowsModel::RowsModel;

    // Only the background of a row whose fifth value is "是" changes. Every other role, and any row
    // past the stored rows, falls through to RowsModel.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The row bound is checked before rows().at(), so an index beyond the stored rows never
        // reads past the list.
        if (role == Qt::BackgroundRole && index.isValid() && index.row() < rows().size() &&
            rows().at(index.row()).value(4).toString() == QStringLiteral("是"))
            return QColor(0xff, 0xc8, 0xc8);
        return RowsModel::data(index, role);
    }
};

} // namespace

using namespace QueryFormParts;

// The count list has six headed columns, but its rows carry a seventh value as well. onDeleteLine
// reads that value at index 6 as the line number.
TKuCunPDForm::TKuCunPDForm(QWidget* parent)
    : QDialog(parent), m_batchLabel(new QLabel(this)), m_code(new QLineEdit(this)), m_count(new QLineEdit(this)),
      m_book(new QLineEdit(this)),
      m_countRows(new CountListModel({QStringLiteral("编号"), QStringLiteral("商品名称"), QStringLiteral("盘点数"),
                                      QStringLiteral("库存"), QStringLiteral("是否盘点"), QStringLiteral("盘点时间")},
                                     this)),
      m_goodsRows(new RowsModel(
          {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("库存"), QStringLiteral("零售价")},
          this)),
      m_models(new CountModelGrid(this)), m_countView(new QTableView(this)),
      m_modelRowsView(createModelRowsView(this, "DBGrid3", m_models)), m_sizeColourView(new SizeColourView(this)),
      m_modelCells(new SizeColourGrid(this))
{
    setObjectName(QStringLiteral("TKuCunPDForm"));
    setWindowTitle(QStringLiteral("库存盘点"));
    m_batchLabel->setObjectName(QStringLiteral("Label2"));
    m_code->setObjectName(QStringLiteral("Edit1"));
    m_count->setObjectName(QStringLiteral("Edit2"));
    m_book->setObjectName(QStringLiteral("Edit3"));
    // The book quantity only shows what the scan returned. It cannot be typed in or tabbed to.
    m_book->setReadOnly(true);
    m_book->setFocusPolicy(Qt::NoFocus);

    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("库存盘点"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    heading->setFont(big);
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("当前盘点批次："), this));
    top->addWidget(m_batchLabel);

    m_countView->setObjectName(QStringLiteral("DBGrid1"));
    m_countView->setModel(m_countRows);
    readOnlyRows(m_countView);
    auto* note = new QLabel(QStringLiteral("红色背景为已经盘点过商品"), this);
    note->setObjectName(QStringLiteral("Label3"));
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto* goodsBox = new QGroupBox(QStringLiteral("辅助查询表"), this);
    auto* goodsLayout = new QVBoxLayout(goodsBox);
    auto* goodsView = new QTableView(goodsBox);
    goodsView->setObjectName(QStringLiteral("DBGrid2"));
    goodsView->setModel(m_goodsRows);
    readOnlyRows(goodsView);
    goodsView->setFocusPolicy(Qt::NoFocus);
    goodsLayout->addWidget(goodsView);

    auto* entry = new QGroupBox(this);
    auto* entryGrid = new QGridLayout(entry);
    QPushButton* lookup = button(entry, "Button7", "F");
    entryGrid->addWidget(new QLabel(QStringLiteral("编号/条码："), entry), 0, 0);
    entryGrid->addWidget(m_code, 0, 1);
    entryGrid->addWidget(lookup, 0, 2);
    entryGrid->addWidget(new QLabel(QStringLiteral("盘点数量："), entry), 1, 0);
    entryGrid->addWidget(m_count, 1, 1, 1, 2);
    // Counts per model are corrected in the model rows or, the same figures, the size ×
    // colour grid beside them; the goods' count is their sum.
    entryGrid->addLayout(modelRowsBesideGrid(m_modelRowsView, m_sizeColourView, m_modelCells, m_models), 2, 0, 1, 3);
    entryGrid->addWidget(new QLabel(QStringLiteral("库存数："), entry), 3, 0);
    entryGrid->addWidget(m_book, 3, 1, 1, 2);

    auto* right = new QVBoxLayout;
    right->addWidget(goodsBox);
    right->addWidget(entry, 1);
    auto* body = new QHBoxLayout;
    auto* list = new QVBoxLayout;
    list->addWidget(m_countView, 1);
    list->addWidget(note);
    body->addLayout(list, 3);
    body->addLayout(right, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* end = button(this, "Button1", "结束盘点");
    QPushButton* remove = button(this, "Button2", "删除");
    QPushButton* clear = button(this, "Button3", "清空");
    QPushButton* records = button(this, "Button4", "盘点记录");
    records->setProperty("Tag", 36); // opens the count query, which needs its own right
    QPushButton* print = button(this, "Button5", "打印");
    QPushButton* close = button(this, "Button6", "关闭");
    // The print button is built and laid out but never shown.
    print->hide();
    // With no focus, clicking a button leaves the keyboard focus in the entry field being used.
    for (QPushButton* b : {end, remove, clear, records, print, close}) {
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(980, 580);

    // Tab moves from code to count, then through both model views, and ends on the lookup button.
    setTabOrder(m_code, m_count);
    setTabOrder(m_count, m_modelRowsView);
    setTabOrder(m_modelRowsView, m_sizeColourView);
    setTabOrder(m_sizeColourView, lookup);

    // Enter in the code field scans; Enter in the count field stores the count.
    EnterKey::onEnter(m_code, [this] { onCodeEntered(); });
    EnterKey::onEnter(m_count, [this] { onCountEntered(); });
    m_models->attach(this, m_count);
    // Only the top-left row of a change is passed on, so a change spanning several rows writes
    // just its first row.
    connect(m_models, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft) { modelCorrected(topLeft); });
    connect(end, &QPushButton::clicked, this, &TKuCunPDForm::onEndCount);
    connect(remove, &QPushButton::clicked, this, &TKuCunPDForm::onDeleteLine);
    connect(clear, &QPushButton::clicked, this, &TKuCunPDForm::onClearAll);
    connect(records, &QPushButton::clicked, this, &TKuCunPDForm::onShowCountRecords);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(lookup, &QPushButton::clicked, this, &TKuCunPDForm::onLookUpGoods);
}

void TKuCunPDForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only while no batch is open does showing reset the form. closeEvent zeroes m_batch, so each
    // new opening gets a new batch.
    if (m_batch == 0)
        FormShow();
}

void TKuCunPDForm::FormShow()
{
    clearEntry();
    // m_batch is zeroed before the call, so a refused openBatch leaves 0. The label and list stay
    // empty, and onCodeEntered ignores every code.
    m_batch = 0;
    ErrorDisplay::run(this, [this] { m_batch = Stocktake::openBatch(Sql::db()); });
    m_batchLabel->setText(m_batch ? QString::number(m_batch) : QString());
    refreshList();
    m_code->setFocus();
}

void TKuCunPDForm::closeEvent(QCloseEvent* event)
{
    keepCorrectedModels();
    // The batch's rows stay; the next opening starts a new batch.
    m_batch = 0;
    clearEntry();
    QDialog::closeEvent(event);
}

void TKuCunPDForm::refreshList()
{
    QVector<QVariantList> rows;
    // With no batch, the list is emptied rather than read.
    if (m_batch)
        ErrorDisplay::run(this, [&] { rows = Stocktake::batchRows(Sql::db(), m_batch); });
    m_countRows->setRows(rows);
    if (!rows.isEmpty())
        m_countView->setCurrentIndex(m_countRows->index(static_cast<int>(rows.size()) - 1, 0));
}

// Drops the current scan and its stored flag, then empties the entry fields, the model grid and
// the goods helper table.
void TKuCunPDForm::clearEntry()
{
    m_scan.reset();
    m_countEntered = false;
    m_code->clear();
    m_count->clear();
    m_book->clear();
    m_models->setRows({});
    m_goodsRows->setRows({});
}

void TKuCunPDForm::commitModelTyping()
{
    // A model count still being typed in either view counts: moving off the cell commits it.
    m_modelRowsView->setCurrentIndex(QModelIndex());
    // Clearing both current indexes makes each view close its open editor, so a half-typed model
    // count reaches m_models before its rows are read.
    m_sizeColourView->setCurrentIndex(QModelIndex());
}

void TKuCunPDForm::onCodeEntered()
{
    const QString code = m_code->text().trimmed();
    if (code.isEmpty() || m_batch == 0)
        return;
    // Corrections to the previous scan are stored before it is replaced. If they are refused, the
    // old scan stays current and the new code is not scanned.
    if (!keepCorrectedModels())
        return;
    std::optional<CountScan> scan;
    if (!ErrorDisplay::run(this, [&] { scan = Stocktake::scan(Sql::db(), m_batch, code, Clock::now()); }))
        return;
    if (!scan) {
        MessageBox::info(this, QStringLiteral("输入的编号/条码没有对应商品，请检查输入是否正确"));
        return;
    }
    m_scan = scan;
    m_countEntered = false;
    // The count field is prefilled with the sum of the model counts; models of 3 and 2 give "5".
    // Goods without models leave it blank.
    m_models->setRows(scan->models);
    m_count->setText(scan->models.isEmpty() ? QString() : QString::number(m_models->sum()));
    m_book->setText(TextFormat::amountText(scan->book));
    QVector<QVariantList> goods;
    // The goods helper row is filled only when the goods are found; a failure leaves the table
    // empty.
    ErrorDisplay::run(this, [&] {
        if (const std::optional<SlipGoods> g = SlipService::findGoods(Sql::db(), scan->goodsNo))
            goods << QVariantList{g->number, g->name, g->stock, g->retailPrice};
    });
    m_goodsRows->setRows(goods);
    refreshList();
    m_count->setFocus();
    // Selecting the prefilled count lets typing replace it outright.
    m_count->selectAll();
}

void TKuCunPDForm::onCountEntered()
{
    if (!m_scan) {
        m_code->setFocus();
        return;
    }
    // A blank count for goods with no models stores nothing. With models, a blank count is still
    // passed on together with the model rows.
    if (m_count->text().trimmed().isEmpty() && m_scan->models.isEmpty())
        return;
    commitModelTyping();
    // A copy is sent, so m_scan keeps the counts as scanned. keepCorrectedModels compares against
    // those.
    CountScan scan = *m_scan;
    scan.models = m_models->rows();
    if (!ErrorDisplay::run(this, [&] { Stocktake::enterCount(Sql::db(), scan, m_count->text()); }))
        return;
    StatusLine::show(
        this, QStringLiteral("已记录：%1（%2）盘点数 %3").arg(scan.goodsName, scan.goodsNo, m_count->text().trimmed()));
    // The goods' models stay on show: a model corrected now is written at once.
    m_countEntered = true;
    // Only the code is cleared; m_scan stays so later model edits can still be written.
    m_code->clear();
    refreshList();
    m_code->setFocus();
}

bool TKuCunPDForm::keepCorrectedModels()
{
    // Nothing is pending when there is no scan, its count is already stored, or it has no models.
    if (!m_scan || m_countEntered || m_scan->models.isEmpty())
        return true;
    commitModelTyping();
    const QList<CountModel> typed = m_models->rows();
    bool corrected = false;
    // Compares scanned and typed counts pair by pair over the shorter list. With {3, 2} scanned
    // and {3, 4} typed, corrected becomes true.
    for (int i = 0; i < typed.size() && i < m_scan->models.size(); ++i)
        corrected = corrected || typed.at(i).counted != m_scan->models.at(i).counted;
    // Scanned and left as the book says: still a count never entered, which changes nothing.
    if (!corrected)
        return true;
    CountScan scan = *m_scan;
    scan.models = typed;
    // Stores the typed models with an empty count text, the same call onCountEntered makes with
    // the typed count.
    if (!ErrorDisplay::run(this, [&] { Stocktake::enterCount(Sql::db(), scan, QString()); }))
        return false;
    // From here on, each further model edit goes through modelCorrected instead.
    m_countEntered = true;
    refreshList();
    return true;
}

void TKuCunPDForm::modelCorrected(const QModelIndex& index)
{
    // Writes only after the scan's count is stored; before that, edits wait for
    // keepCorrectedModels. Out-of-range rows are ignored.
    if (!m_scan || !m_countEntered || index.row() < 0 || index.row() >= m_models->rows().size())
        return;
    const CountModel model = m_models->rows().at(index.row());
    // Only the one edited model is sent. The list and status line update only when the write
    // succeeds.
    if (ErrorDisplay::run(this, [&] { Stocktake::setModelCount(Sql::db(), *m_scan, model); })) {
        refreshList();
        StatusLine::show(this, QStringLiteral("已记录：%1 %2 %3 盘点数 %4")
                                   .arg(m_scan->goodsName, model.modelName, model.colourName)
                                   .arg(model.counted));
    }
}

void TKuCunPDForm::onEndCount()
{
    // Pending model corrections are stored first; if they are refused, the count does not end.
    if (m_batch == 0 || !keepCorrectedModels())
        return;
    const int batch = m_batch;
    if (!ErrorDisplay::run(this, [&] { Stocktake::endCount(Sql::db(), batch); }))
        return;
    MessageBox::info(this, QStringLiteral("盘点成功"));
    // The batch number goes out with the signal before close() runs closeEvent, which sets m_batch
    // to 0.
    Q_EMIT countEnded(batch);
    close();
}

void TKuCunPDForm::onDeleteLine()
{
    const int row = m_countView->currentIndex().row();
    if (row < 0 || row >= m_countRows->rows().size())
        return;
    // The line number comes from the row's hidden seventh value, not from a headed column.
    const int lineNo = m_countRows->rows().at(row).at(6).toInt();
    if (!ErrorDisplay::run(this, [&] { Stocktake::removeLine(Sql::db(), m_batch, lineNo); }))
        return;
    // Deleting the line of the goods on show clears the entry, so later model edits are not
    // written to the removed line.
    if (m_scan && m_scan->lineNo == lineNo)
        clearEntry();
    refreshList();
}

void TKuCunPDForm::onClearAll()
{
    // An empty list asks nothing.
    if (m_countRows->rowCount() == 0)
        return;
    if (!MessageBox::ask(this, QStringLiteral("确定清空本批次的全部盘点记录吗？")))
        return;
    if (!ErrorDisplay::run(this, [&] { Stocktake::clear(Sql::db(), m_batch); }))
        return;
    clearEntry();
    refreshList();
}

void TKuCunPDForm::onShowCountRecords()
{
    // Only emits the signal; whatever is connected opens the count records.
    Q_EMIT countQueryRequested();
}

void TKuCunPDForm::onLookUpGoods()
{
    // With no lookup set, or nothing chosen, the typed code stays. A chosen code is only filled
    // in, and Enter still has to be pressed to scan it.
    const QString code = m_lookup ? m_lookup() : QString();
    if (!code.isEmpty())
        m_code->setText(code);
    m_code->setFocus();
}

void TKuCunPDForm::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the way "关闭" does, not by the dialog's plain reject.
    if (event->key() == Qt::Key_Escape) {
        // close() goes through closeEvent, so pending model corrections are kept and the batch
        // ends.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
