/*
 * Sums each goods' quantity, average price and amount over a range, by kind and branch. Beside the
 * grid it draws two charts: the amount per day as bars, and each category's share as a pie. One
 * query fills the model and a second gives the per-day rows; both come either from the server or
 * from the local database. drawCharts replaces both charts on every query. The grid shows the
 * model through a GridFilter that the advanced query narrows and a new search clears.
 */
#include "queries/forms/XiaoFeiUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/FooterGrid.h"
#include "data/Sql.h"
#include "queries/ChartShares.h"
#include "queries/SalesQueries.h"
#include "queries/forms/DayAxis.h"
#include "queries/forms/QueryResultModel.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPieSeries>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTimeEdit>
#include <QValueAxis>

TXiaoFeiForm::TXiaoFeiForm(QWidget* parent)
    : QueryWindow(QStringLiteral("消费统计"), QStringLiteral("商品销售统计"), parent),
      m_model(new QueryResultModel({textColumn("LBMC", "类别"), textColumn("MC", "商品名称"),
                                    textColumn("TXM", "条形码"), numberColumn("SL", "数量"),
                                    numberColumn("PJJG", "平均价格"), numberColumn("JYJE", "金额")},
                                   this))
{
    setObjectName(QStringLiteral("TXiaoFeiForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "商品销售统计", "Label1");
    barLabel(row, "消费日期:");
    const QDate today = Clock::today();
    // The range starts on the first of the current month; opened on day 17 of a month, it starts
    // on day 1 of that month.
    m_dates = addTimedPeriod(row, QDate(today.year(), today.month(), 1), "到");
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    m_kind->addItems({QStringLiteral("销售"), QStringLiteral("退货")});
    row->addWidget(m_kind);
    m_branches = barBranchList(row);
    row->addStretch();
    QHBoxLayout* buttons = addBarRow();
    buttons->addStretch();
    connect(barButton(buttons, "查找(&F)", "Button1"), &QPushButton::clicked, this, &TXiaoFeiForm::onFind);
    m_advanced = barButton(buttons, "高级(&G)", "Button2");
    // The button stays disabled until setAdvancedQuery supplies a callback; the click handler
    // checks again, so an empty callback is never called.
    m_advanced->setEnabled(false);
    connect(m_advanced, &QPushButton::clicked, this, [this] {
        if (m_openAdvanced)
            m_openAdvanced(reportGrid()->view());
    });
    connect(barButton(buttons, "打印(&P)", "Button3"), &QPushButton::clicked, this, &QueryWindow::printReport);
    connect(barButton(buttons, "导出", "ButtonExport"), &QPushButton::clicked, this, &QueryWindow::exportGrid);
    connect(barButton(buttons, "退出(&X)", "Button4"), &QPushButton::clicked, this, &QWidget::close);

    auto* charts = new QSplitter(Qt::Vertical, this);
    // Each chart view starts with an empty chart, which drawCharts later replaces and deletes.
    m_daily = new QChartView(new QChart, charts);
    m_daily->setObjectName(QStringLiteral("ChartDaily"));
    m_daily->setRenderHint(QPainter::Antialiasing);
    m_share = new QChartView(new QChart, charts);
    m_share->setObjectName(QStringLiteral("ChartShare"));
    m_share->setRenderHint(QPainter::Antialiasing);
    charts->addWidget(m_daily);
    charts->addWidget(m_share);
    // The splitter holding both charts goes beside the grid; SL and JYJE are the columns summed in
    // the footer.
    addReportArea(m_model, {QStringLiteral("SL"), QStringLiteral("JYJE")}, "DBGrid1", charts);
    // The advanced query narrows the grid; its footer sums follow.
    m_filter = new GridFilter(m_model, this);
    // This is set after addReportArea, so the filter replaces the model that call gave the grid.
    reportGrid()->setModel(m_filter);
}

void TXiaoFeiForm::setAdvancedQuery(AdvancedQuery open)
{
    m_openAdvanced = std::move(open);
    // Setting an empty callback disables the button again.
    m_advanced->setEnabled(static_cast<bool>(m_openAdvanced));
}

void TXiaoFeiForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TXiaoFeiForm::FormShow()
{
    // Resetting the end date on each show keeps the range ending on the current day.
    m_dates.to->setDate(Clock::today());
    runGuarded([this] { fillBranches(m_branches, SalesQueries(Sql::db())); });
    querySalesTotals();
}

void TXiaoFeiForm::onFind()
{
    m_filter->clearConditions(); // a new search shows its whole result
    warnWhenDisconnected(m_branches);
    querySalesTotals();
}

SalesTotalsCriteria TXiaoFeiForm::criteria() const
{
    SalesTotalsCriteria c;
    c.range = m_dates.range();
    c.kind = m_kind->currentText();
    c.branch = branchValue(m_branches);
    return c;
}

void TXiaoFeiForm::querySalesTotals()
{
    // The printed period reads as the start, " 到 ", then the end.
    setPeriod(m_dates.text(QStringLiteral(" 到 ")));
    stampPrintTime();
    const SalesTotalsCriteria c = criteria();
    runGuarded([this, &c] {
        QueryResult totals;
        QueryResult daily;
        // Both requests go to the same provider; the daily one differs only by the criteria
        // dailySalesCriteria derives from the same JSON.
        if (queriesServer()) {
            totals = askServer(ChainQueries::salesTotalsProvider(), c.toJson());
            daily = askServer(ChainQueries::salesTotalsProvider(), ChainQueries::dailySalesCriteria(c.toJson()));
        } else {
            const SalesQueries queries(Sql::db());
            totals = queries.querySalesTotals(c);
            daily = queries.queryDailySales(c);
        }
        // The model is set and the charts are drawn only after both results are in, so a query
        // that throws leaves the grid and charts as they were.
        m_model->setResult(totals);
        drawCharts(totals, daily);
    });
}

void TXiaoFeiForm::drawCharts(const QueryResult& totals, const QueryResult& daily)
{
    // Sales per day.
    auto* dayChart = new QChart;
    dayChart->setTitle(QStringLiteral("每日销售金额"));
    dayChart->legend()->hide();
    auto* set = new QBarSet(QStringLiteral("金额"));
    QStringList days;
    // Each daily row gives one bar and one label with no leading zeros: month 3, day 5 gives
    // "3-5".
    for (int r = 0; r < daily.size(); ++r) {
        const QDate d = TextFormat::fromIsoDate(daily.value(r, QStringLiteral("RQ")).toString());
        days << QStringLiteral("%1-%2").arg(d.month()).arg(d.day());
        *set << daily.number(r, QStringLiteral("JE"));
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    dayChart->addSeries(bars);
    new DayAxis(m_daily, dayChart, bars, days); // labels that fit, never cut to "12…"
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    dayChart->addAxis(axisY, Qt::AlignLeft);
    bars->attachAxis(axisY);
    // Called after attaching the axis, so it rounds the range the bars gave it.
    axisY->applyNiceNumbers();
    // setChart releases the previous chart rather than deleting it, so it is deleted here, after
    // the view already holds the new one.
    QChart* old = m_daily->chart();
    m_daily->setChart(dayChart);
    delete old;

    // Each category's share of the amount: the biggest, and the rest as one slice.
    auto* shareChart = new QChart;
    shareChart->setTitle(QStringLiteral("类别销售占比"));
    auto* pie = new QPieSeries;
    for (const auto& [category, amount] :
         ChartShares::shares(totals, QStringLiteral("LBMC"), QStringLiteral("JYJE")))
        pie->append(category, amount);
    // With more than six slices, the labels are hidden and only the legend names the categories.
    pie->setLabelsVisible(pie->count() <= 6);
    shareChart->addSeries(pie);
    shareChart->legend()->setAlignment(Qt::AlignRight);
    old = m_share->chart();
    m_share->setChart(shareChart);
    delete old;
}
