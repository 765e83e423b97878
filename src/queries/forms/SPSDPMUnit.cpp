/*
 * Ranks goods for a date range: the bar collects the range, an order, a count N and a branch, and
 * querySalesRanking turns them into RankingCriteria and fills the single QueryResultModel. The
 * rows come from the chain's server when queriesServer allows, otherwise from this shop's
 * database. The query runs whenever the program shows the window (the window system re-showing it,
 * after un-minimizing for instance, does not count) and again on each 查询; the footer sums quantity
 * and amount.
 */
#include "queries/forms/SPSDPMUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "data/Sql.h"
#include "queries/SalesQueries.h"
#include "queries/forms/QueryResultModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cmath>

TSPSDPMForm::TSPSDPMForm(QWidget* parent)
    : QueryWindow(QStringLiteral("商品销售时段排名"), QStringLiteral("商品销售数量前10名"), parent),
      m_model(
          new QueryResultModel({textColumn("BH", "商品编号"), textColumn("MC", "商品名称"),
                                numberColumn("LSJ", "零售价"), textColumn("LB", "类别"), numberColumn("SL", "数量"),
                                numberColumn("JE", "金额"), numberColumn("KC", "库存"), numberColumn("YSC", "已销售")},
                               this))
{
    setObjectName(QStringLiteral("TSPSDPMForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "销售日期：");
    const QDate today = Clock::today();
    // The range starts on the first day of the current month.
    m_from = barDate(row, "DateTimePicker1", QDate(today.year(), today.month(), 1));
    barLabel(row, "----");
    m_to = barDate(row, "DateTimePicker2", today);
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("ComboBox1"));
    // The item positions are cast to RankingOrder when querying, so this order has to match that
    // enum's.
    m_order->addItems(
        {QStringLiteral("销售数量"), QStringLiteral("销售金额"), QStringLiteral("库存"), QStringLiteral("已销售")});
    row->addWidget(m_order);
    barLabel(row, "前");
    m_top = new QLineEdit(QStringLiteral("10"), this);
    m_top->setObjectName(QStringLiteral("Edit1"));
    m_top->setMaximumWidth(60);
    row->addWidget(m_top);
    barLabel(row, "名");
    m_branches = barBranchList(row);
    row->addStretch();
    connect(barButton(row, "查询", "Button1"), &QPushButton::clicked, this, &TSPSDPMForm::onQuery);
    addPrintAndExport(row, "Button2");
    connect(barButton(row, "退出", "Button3"), &QPushButton::clicked, this, &QWidget::close);
    addReportArea(m_model, {QStringLiteral("SL"), QStringLiteral("JE")});
}

void TSPSDPMForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSPSDPMForm::FormShow()
{
    // If filling the branches fails, the error is shown and the ranking still runs with the list
    // as it stands.
    runGuarded([this] { fillBranches(m_branches, SalesQueries(Sql::db())); });
    querySalesRanking();
}

void TSPSDPMForm::onQuery()
{
    warnWhenDisconnected(m_branches);
    querySalesRanking();
}

bool TSPSDPMForm::querySalesRanking()
{
    const auto top = TextFormat::parseNumber(m_top->text());
    // Only whole numbers from 1 to 100000 pass: "10" is accepted, while "0", "2.5", "abc" or
    // "100001" show the message, put the focus back in the field and query nothing.
    if (!top || *top < 1 || *top > 100000 || std::floor(*top) != *top) {
        MessageBox::info(this, QStringLiteral("名次请输入正整数!"));
        m_top->setFocus();
        return false;
    }
    RankingCriteria c;
    c.range = DateRange::wholeDays(m_from->date(), m_to->date());
    // An index of -1 (no item chosen) falls back to 0, the first order.
    c.order = static_cast<RankingOrder>(std::max(0, m_order->currentIndex()));
    c.top = static_cast<int>(*top);
    c.branch = branchValue(m_branches);
    // The heading, period and print time are set before the query, so they change even when the
    // query fails.
    setHeading(c.heading());
    setPeriod(TextFormat::dateText(m_from->date()) + QStringLiteral(" ---- ") + TextFormat::dateText(m_to->date()));
    stampPrintTime();
    // Returns whatever runGuarded reports about the query.
    return runGuarded([this, &c] {
        m_model->setResult(queriesServer() ? askServer(ChainQueries::salesRankingProvider(), c.toJson())
                                           : SalesQueries(Sql::db()).querySalesRanking(c));
    });
}
