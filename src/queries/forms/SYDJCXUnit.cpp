/*
 * Browses cash receipts through three models: the receipts, the payment split of the same receipts
 * and the lines of one receipt. Receipts and payments are paged from one statement and wrapped in
 * GridFilters, with the payment filter following the receipt filter, so both upper grids always
 * hold the same rows in the same order. Moving in either upper grid moves the other, guarded by
 * m_syncing against bouncing back, and loads the current receipt's lines. Each reset of the
 * payment filter selects the first receipt, or clears the lines when there are none.
 */
#include "queries/forms/SYDJCXUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/FooterGrid.h"
#include "data/Sql.h"
#include "queries/TillQueries.h"
#include "queries/forms/QueryResultModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Gives the grids outside the report area the same read-only, single-row setup that addReportArea
// gives the report grid.
QTableView* readOnlyView(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    return view;
}

} // namespace

TSYDJCXForm::TSYDJCXForm(QWidget* parent)
    : QueryWindow(QStringLiteral("收银单据查询"), QStringLiteral("收银单据查询"), parent),
      m_receipts(new QueryResultModel({textColumn("LB", "类别"), textColumn("DJH", "单据号"),
                                       timeColumn("SYSJ", "收银时间"), numberColumn("JYJE", "交易金额"),
                                       numberColumn("ZK", "折扣"), numberColumn("SKJE", "收款金额"),
                                       numberColumn("ZLJE", "找零金额"), textColumn("HYKH", "会员卡号")},
                                      this)),
      m_payments(new QueryResultModel({numberColumn("XJ", "现金"), numberColumn("HYK", "会员卡"),
                                       numberColumn("XFQ", "消费券"), numberColumn("MD", "免单"),
                                       numberColumn("YHK", "银行卡"), numberColumn("HYKXJ", "会员卡现金")},
                                      this)),
      m_lines(
          new QueryResultModel({textColumn("TXM", "条形码"), textColumn("MC", "商品名称"), textColumn("SBMC", "色标"),
                                textColumn("XHMC", "商品型号"), numberColumn("DJ", "单价"), numberColumn("ZK", "折扣"),
                                numberColumn("SL", "数量"), numberColumn("JE", "金额")},
                               this))
{
    setObjectName(QStringLiteral("TSYDJCXForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "收银单据查询", "Label1");
    barLabel(row, "消费日期：");
    const QDate today = Clock::today();
    // The period starts today at 0:00:00 and ends today at 23:59:59.
    m_dates = addTimedPeriod(row, today, "----");
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    m_kind->addItems({QStringLiteral("所有"), QStringLiteral("销售"), QStringLiteral("退货")});
    row->addWidget(m_kind);
    row->addStretch();
    QHBoxLayout* buttons = addBarRow();
    buttons->addStretch();
    connect(barButton(buttons, "查找", "Button1"), &QPushButton::clicked, this, &TSYDJCXForm::onFind);
    m_advanced = barButton(buttons, "高级", "Button2");
    // Stays disabled until setAdvancedQuery supplies a handler.
    m_advanced->setEnabled(false);
    connect(m_advanced, &QPushButton::clicked, this, [this] {
        if (m_openAdvanced)
            m_openAdvanced(reportGrid()->view());
    });
    addPrintAndExport(buttons, "Button3");
    connect(barButton(buttons, "关闭", "Button5"), &QPushButton::clicked, this, &QWidget::close);

    addReportArea(m_receipts, {QStringLiteral("JYJE"), QStringLiteral("SKJE"), QStringLiteral("ZLJE")});
    // The advanced query narrows the receipts; the payment grid beside them shows the same rows.
    m_receiptFilter = new GridFilter(m_receipts, this);
    // From here on the report grid shows the filter, so printing and export go through the
    // narrowed rows.
    reportGrid()->setModel(m_receiptFilter);
    m_paymentFilter = new GridFilter(m_payments, this);
    m_paymentFilter->follow(m_receiptFilter);
    m_paymentView = readOnlyView(this, "DBGrid2", m_paymentFilter);
    m_linesView = readOnlyView(this, "DBGrid3", m_lines);
    // The receipts take most of the height; the payment split and the lines below can be
    // made taller by dragging the splitter.
    auto* grids = new QSplitter(Qt::Vertical, this);
    // addReportArea has already put the grid into the body; it is moved into the splitter, which
    // then takes the body's stretch.
    body()->removeWidget(reportGrid());
    grids->addWidget(reportGrid());
    grids->addWidget(m_paymentView);
    grids->addWidget(m_linesView);
    // No grid can be dragged down to zero height.
    grids->setChildrenCollapsible(false);
    grids->setStretchFactor(0, 6);
    grids->setStretchFactor(1, 2);
    grids->setStretchFactor(2, 3);
    grids->setSizes({550, 170, 280});
    body()->addWidget(grids, 1);

    // The two upper grids show the same rows: moving in one moves the other.
    QTableView* receiptView = reportGrid()->view();
    // Builds a slot that moves the other view to the same row. m_syncing is set during that move,
    // so the other view's own row change returns early instead of moving this one again. For
    // example, clicking receipt row 5 selects payment row 5, the payment signal sees m_syncing,
    // and the lines load once.
    auto follow = [this](QTableView* other) {
        return [this, other](const QModelIndex& current) {
            if (m_syncing || !current.isValid())
                return;
            m_syncing = true;
            other->selectRow(current.row());
            m_syncing = false;
            showReceiptLines();
        };
    };
    connect(receiptView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, follow(m_paymentView));
    // New rows, or rows narrowed by the advanced query: the first receipt and its lines.
    connect(m_paymentFilter, &QAbstractItemModel::modelReset, this, &TSYDJCXForm::showFirstReceipt);
    connect(m_paymentView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, follow(receiptView));
}

void TSYDJCXForm::setAdvancedQuery(AdvancedQuery open)
{
    m_openAdvanced = std::move(open);
    // An empty function disables the button again.
    m_advanced->setEnabled(static_cast<bool>(m_openAdvanced));
}

void TSYDJCXForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSYDJCXForm::FormShow()
{
    queryReceipts();
}

void TSYDJCXForm::onFind()
{
    m_receiptFilter->clearConditions(); // a new search shows its whole result
    queryReceipts();
}

void TSYDJCXForm::queryReceipts()
{
    setPeriod(m_dates.text(QStringLiteral(" ---- ")));
    stampPrintTime();
    ReceiptCriteria c;
    c.range = m_dates.range();
    // Index 0 (所有) passes an empty kind; otherwise the shown text 销售 or 退货 is passed.
    c.kind = m_kind->currentIndex() == 0 ? QString() : m_kind->currentText();
    runGuarded([this, &c] {
        // A long period's receipts are read a page at a time as they are shown.
        const PagedRows::Statement receipts = TillQueries(Sql::db()).receiptsStatement(c);
        // Receipts are filled first, then payments; the payment reset then selects the first
        // receipt.
        m_receipts->setPagedResult(Sql::db(), receipts);
        m_payments->setPagedResult(Sql::db(), receipts);
    });
}

void TSYDJCXForm::showFirstReceipt()
{
    // With no rows, an empty result clears the lines grid instead of leaving an earlier receipt's
    // lines.
    if (m_receiptFilter->rowCount() > 0)
        selectReceipt(0);
    else
        m_lines->setResult({});
}

void TSYDJCXForm::selectReceipt(int row)
{
    // Both grids are set here: the payment grid's new rows arrive after the receipts', when
    // the receipts grid may already stand on the row and so tells nobody it moved.
    m_syncing = true;
    reportGrid()->view()->selectRow(row);
    m_paymentView->selectRow(row);
    m_syncing = false;
    showReceiptLines();
}

void TSYDJCXForm::showReceiptLines()
{
    // The view's row counts rows of the filter; sourceRow maps it back to the row in m_receipts.
    const int row = m_receiptFilter->sourceRow(reportGrid()->view()->currentIndex().row());
    const QVariant number = m_receipts->value(row, QStringLiteral("DJH"));
    // Without a receipt number the lines are cleared rather than queried.
    if (number.isNull()) {
        m_lines->setResult({});
        return;
    }
    runGuarded([this, &number] { m_lines->setResult(TillQueries(Sql::db()).queryReceiptLines(number.toString())); });
}
