/*
 * Shows each shop assistant's sales for a period, filtered by goods category and number. The
 * window can list the lines behind those figures below them. A query stores its criteria in m_last
 * before running, and the lines view always reads m_last. Editing the filters therefore changes
 * nothing until the next query. In summary mode, the lines follow the assistant in the current
 * row. In details mode, the lines show every assistant.
 */
#include "queries/forms/DGXSCXUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/FooterGrid.h"
#include "data/Sql.h"
#include "queries/SalesQueries.h"
#include "queries/TillQueries.h"
#include "queries/forms/QueryResultModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

TDGXSCXForm::TDGXSCXForm(QWidget* parent)
    : QueryWindow(QStringLiteral("导购销售查询"), QStringLiteral("导购销售查询"), parent),
      m_model(new QueryResultModel({textColumn("GH", "员工编号"), textColumn("DGY", "姓名"),
                                    numberColumn("XSSL", "销售数量"), numberColumn("XSJE", "销售金额")},
                                   this)),
      m_lines(
          new QueryResultModel({textColumn("MC", "商品名称"), numberColumn("DJ", "单价"), numberColumn("ZK", "折扣"),
                                numberColumn("SL", "数量"), numberColumn("JE", "金额"), timeColumn("RQ", "日期"),
                                textColumn("DJH", "单据号"), textColumn("LB", "类别"), textColumn("DGY", "导购员")},
                               this))
{
    setObjectName(QStringLiteral("TDGXSCXForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "销售日期：");
    const QDate today = Clock::today();
    m_dates = addTimedPeriod(row, today, "----");
    m_summary = new QRadioButton(QStringLiteral("汇总"), this);
    m_summary->setObjectName(QStringLiteral("RadioButton1"));
    m_summary->setChecked(true);
    m_details = new QRadioButton(QStringLiteral("明细"), this);
    m_details->setObjectName(QStringLiteral("RadioButton2"));
    row->addWidget(m_summary);
    row->addWidget(m_details);
    row->addStretch();
    QHBoxLayout* filters = addBarRow();
    const GoodsFilter goodsFilter = addGoodsFilter(filters, "商品分类：", "ComboBox1", "商品编码：");
    m_category = goodsFilter.category;
    m_goods = goodsFilter.goods;
    connect(goodsFilter.lookup, &QPushButton::clicked, this, &TDGXSCXForm::onPickGoods);
    filters->addStretch();
    connect(barButton(filters, "查询", "Button2"), &QPushButton::clicked, this, &TDGXSCXForm::onQuery);
    addPrintAndExport(filters, "Button3");
    connect(barButton(filters, "退出", "Button4"), &QPushButton::clicked, this, &QWidget::close);

    addReportArea(m_model, {QStringLiteral("XSSL"), QStringLiteral("XSJE")});
    m_linesView = new QTableView(this);
    m_linesView->setObjectName(QStringLiteral("DBGrid2"));
    m_linesView->setModel(m_lines);
    m_linesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_linesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_linesView->horizontalHeader()->setStretchLastSection(true);
    body()->addWidget(m_linesView, 1);
    // Moving the current row refreshes the lines. Toggling details fires on both switches, since
    // the two radio buttons exclude each other.
    connect(reportGrid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TDGXSCXForm::showAssistantLines);
    connect(m_details, &QRadioButton::toggled, this, &TDGXSCXForm::showAssistantLines);
}

void TDGXSCXForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    // Shows that come from the window system, such as a restore, skip the refresh. Only shows the
    // program makes reload the categories.
    if (event->spontaneous())
        return;
    // Showing runs no query; it refreshes the categories.
    runGuarded([this] { refreshCategories(m_category, SalesQueries(Sql::db())); });
}

void TDGXSCXForm::onPickGoods()
{
    pickGoodsInto(m_goods);
}

void TDGXSCXForm::onQuery()
{
    queryAssistantSales();
}

AssistantCriteria TDGXSCXForm::criteria() const
{
    AssistantCriteria c;
    c.range = m_dates.range();
    c.category = m_category->currentText();
    c.goodsNumber = m_goods->text().trimmed();
    return c;
}

// Period text and print time are set before the query, and the criteria are saved into m_last
// first. Selecting row 0 may already refresh the lines through currentRowChanged. The explicit
// call covers an empty result, or a row 0 that was already current.
void TDGXSCXForm::queryAssistantSales()
{
    setPeriod(m_dates.text(QStringLiteral(" ---- ")));
    stampPrintTime();
    m_last = criteria();
    runGuarded([this] { m_model->setResult(TillQueries(Sql::db()).queryAssistantSales(m_last)); });
    if (m_model->rowCount() > 0)
        reportGrid()->view()->selectRow(0);
    showAssistantLines();
}

// An empty assistant name makes the statement list every assistant. Summary mode therefore clears
// the lines when the name comes back null, instead of falling through to all assistants.
void TDGXSCXForm::showAssistantLines()
{
    QString assistant;
    if (m_summary->isChecked()) {
        const int row = reportGrid()->view()->currentIndex().row();
        const QVariant name = m_model->result().value(row, QStringLiteral("DGY"));
        if (name.isNull()) {
            m_lines->setResult({});
            return;
        }
        assistant = name.toString();
    }
    runGuarded([this, &assistant] {
        m_lines->setPagedResult(Sql::db(), TillQueries(Sql::db()).assistantLinesStatement(m_last, assistant));
    });
}
