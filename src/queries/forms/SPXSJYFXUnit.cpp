/*
 * Analyses sales against cost for a date range, either per goods or per category. Both layouts end
 * in the same five figure columns, so one sum list serves both, and queryProfit swaps the columns
 * and refreshes the footer after every query. Rows come only from this shop's database; the window
 * offers no branch choice or server query. The category list is refreshed on each show by the
 * program, but the query itself waits for 查询.
 */
#include "queries/forms/SPXSJYFXUnit.h"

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
#include <QRadioButton>
#include <QShowEvent>

namespace {

QList<QueryResultModel::Column> figures()
{
    // The five figure columns that both layouts end with.
    return {numberColumn("SL", "数量"), numberColumn("JE", "销售金额"), numberColumn("CB", "成本"),
            numberColumn("ML", "毛利"), numberColumn("MLL", "毛利率(%)")};
}

QList<QueryResultModel::Column> perGoodsColumns()
{
    return QList<QueryResultModel::Column>{textColumn("BH", "商品编号"), textColumn("MC", "商品名称"),
                                           textColumn("LBMC", "类别")} +
           figures();
}

QList<QueryResultModel::Column> perCategoryColumns()
{
    return QList<QueryResultModel::Column>{textColumn("LBMC", "类别")} + figures();
}

// MLL, a percentage of each row, is not among the summed keys.
const QStringList sums = {QStringLiteral("SL"), QStringLiteral("JE"), QStringLiteral("CB"), QStringLiteral("ML")};

} // namespace

TSPXSJYFXForm::TSPXSJYFXForm(QWidget* parent)
    : QueryWindow(QStringLiteral("商品销售经营分析"), QStringLiteral("商品销售成本利润分析"), parent),
      m_model(new QueryResultModel(perGoodsColumns(), this))
{
    setObjectName(QStringLiteral("TSPXSJYFXForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "销售日期：");
    const QDate today = Clock::today();
    m_from = barDate(row, "DateTimePicker1", QDate(today.year(), today.month(), 1));
    barLabel(row, "----");
    m_to = barDate(row, "DateTimePicker2", today);
    m_details = new QRadioButton(QStringLiteral("明细"), this);
    m_details->setObjectName(QStringLiteral("RadioButton1"));
    // 明细 is checked at the start, so the first query lists per goods; as sibling radio buttons the
    // two exclude each other.
    m_details->setChecked(true);
    m_summary = new QRadioButton(QStringLiteral("汇总"), this);
    m_summary->setObjectName(QStringLiteral("RadioButton2"));
    row->addWidget(m_details);
    row->addWidget(m_summary);
    row->addStretch();
    QHBoxLayout* filters = addBarRow();
    const GoodsFilter goodsFilter = addGoodsFilter(filters, "商品分类：", "ComboBox1", "商品编码：");
    m_category = goodsFilter.category;
    m_goods = goodsFilter.goods;
    connect(goodsFilter.lookup, &QPushButton::clicked, this, &TSPXSJYFXForm::onPickGoods);
    filters->addStretch();
    connect(barButton(filters, "查询", "Button2"), &QPushButton::clicked, this, &TSPXSJYFXForm::onQuery);
    addPrintAndExport(filters, "Button3");
    connect(barButton(filters, "关闭", "Button4"), &QPushButton::clicked, this, &QWidget::close);
    addReportArea(m_model, sums);
}

void TSPXSJYFXForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Picks up categories added since the last show while keeping the one chosen.
    runGuarded([this] { refreshCategories(m_category, SalesQueries(Sql::db())); });
}

void TSPXSJYFXForm::onPickGoods()
{
    pickGoodsInto(m_goods);
}

void TSPXSJYFXForm::onQuery()
{
    queryProfit();
}

void TSPXSJYFXForm::queryProfit()
{
    ProfitCriteria c;
    c.range = DateRange::wholeDays(m_from->date(), m_to->date());
    c.perCategory = m_summary->isChecked();
    // The blank first entry passes an empty category.
    c.category = m_category->currentText();
    c.goodsNumber = m_goods->text().trimmed();
    setPeriod(TextFormat::dateText(m_from->date()) + QStringLiteral(" ---- ") + TextFormat::dateText(m_to->date()));
    stampPrintTime();
    runGuarded([this, &c] {
        // The query runs before the columns change, so a query that throws leaves the old columns
        // and rows together.
        QueryResult result = SalesQueries(Sql::db()).queryProfit(c);
        m_model->setColumns(c.perCategory ? perCategoryColumns() : perGoodsColumns());
        m_model->setResult(std::move(result));
        // The sums move with the columns: SL is column 3 per goods but column 1 per category.
        setFooterSums(sums);
    });
}
