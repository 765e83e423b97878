/*
 * Lists each sold or returned line of a date range, narrowed by kind, goods category, goods number
 * and branch. criteria reads the filter widgets into one SalesLinesCriteria. querySalesLines sends
 * those criteria either to the server as JSON or to the local database as a paged statement.
 * Showing the window refreshes the category and branch lists, then queries.
 */
#include "queries/forms/XiaoFeiCXUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/Sql.h"
#include "queries/SalesQueries.h"
#include "queries/forms/QueryResultModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>

TXiaoFeiCXForm::TXiaoFeiCXForm(QWidget* parent)
    : QueryWindow(QStringLiteral("消费记录查询"), QStringLiteral("商品销售明细"), parent),
      m_model(new QueryResultModel({timeColumn("RQ", "时间"), textColumn("TXM", "条形码"), textColumn("MC", "商品名称"),
                                    numberColumn("SL", "数量"), numberColumn("DJ", "单价"), numberColumn("ZK", "折扣"),
                                    numberColumn("JE", "金额"), textColumn("HYKH", "会员卡号"),
                                    textColumn("SYY", "收银员")},
                                   this))
{
    setObjectName(QStringLiteral("TXiaoFeiCXForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "消费日期：");
    const QDate today = Clock::today();
    // The range starts today, and FormShow moves its end to today on each program show.
    m_dates = addTimedPeriod(row, today, "到");
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    // The kind is passed on as its text, so criteria.kind is "销售" or "退货".
    m_kind->addItems({QStringLiteral("销售"), QStringLiteral("退货")});
    row->addWidget(m_kind);
    row->addStretch();
    QHBoxLayout* filters = addBarRow();
    const GoodsFilter goodsFilter = addGoodsFilter(filters, "商品分类", "ComboBox3", "商品编码");
    m_category = goodsFilter.category;
    m_goods = goodsFilter.goods;
    connect(goodsFilter.lookup, &QPushButton::clicked, this, &TXiaoFeiCXForm::onPickGoods);
    m_branches = barBranchList(filters);
    filters->addStretch();
    connect(barButton(filters, "查找", "Button2"), &QPushButton::clicked, this, &TXiaoFeiCXForm::onFind);
    addPrintAndExport(filters, "Button3");
    connect(barButton(filters, "关闭", "Button4"), &QPushButton::clicked, this, &QWidget::close);
    addReportArea(m_model, {QStringLiteral("SL"), QStringLiteral("JE")});
}

void TXiaoFeiCXForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TXiaoFeiCXForm::FormShow()
{
    // Resetting the end date on each show means a window kept open across days ends its range on
    // the current day when shown again.
    m_dates.to->setDate(Clock::today());
    // Categories and branches share one guard, so a failure loading the categories skips the
    // branches too.
    runGuarded([this] {
        const SalesQueries queries(Sql::db());
        refreshCategories(m_category, queries);
        fillBranches(m_branches, queries);
    });
    querySalesLines();
}

void TXiaoFeiCXForm::showGoods(const QString& goodsNumber)
{
    m_goods->setText(goodsNumber);
}

void TXiaoFeiCXForm::onPickGoods()
{
    pickGoodsInto(m_goods);
}

void TXiaoFeiCXForm::onFind()
{
    // The query runs after the warning, whatever the warning reports.
    warnWhenDisconnected(m_branches);
    querySalesLines();
}

SalesLinesCriteria TXiaoFeiCXForm::criteria() const
{
    SalesLinesCriteria c;
    c.range = m_dates.range();
    c.kind = m_kind->currentText();
    c.branch = branchValue(m_branches);
    c.category = m_category->currentText();
    // Spaces typed around the goods number are dropped before it narrows the search.
    c.goodsNumber = m_goods->text().trimmed();
    return c;
}

void TXiaoFeiCXForm::querySalesLines()
{
    setPeriod(m_dates.text(QStringLiteral(" --- ")));
    stampPrintTime();
    const SalesLinesCriteria c = criteria();
    runGuarded([this, &c] {
        // The same criteria drive both paths: as JSON to the server's sales-lines provider, or as
        // a statement the model runs against the local database.
        if (queriesServer())
            m_model->setResult(askServer(ChainQueries::salesLinesProvider(), c.toJson()));
        else
            m_model->setPagedResult(Sql::db(), SalesQueries(Sql::db()).salesLinesStatement(c));
    });
}
