#include "queries/forms/SPXSJYFXUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/Sql.h"
#include "queries/SalesQueries.h"
#include "queries/forms/ResultModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace {

QList<ResultModel::Column> figures()
{
    return {numberColumn("SL", "数量"), numberColumn("JE", "销售金额"), numberColumn("CB", "成本"),
            numberColumn("ML", "毛利"), numberColumn("MLL", "毛利率(%)")};
}

QList<ResultModel::Column> perGoodsColumns()
{
    return QList<ResultModel::Column>{textColumn("BH", "商品编号"), textColumn("MC", "商品名称"),
                                      textColumn("LBMC", "类别")} +
           figures();
}

QList<ResultModel::Column> perCategoryColumns()
{
    return QList<ResultModel::Column>{textColumn("LBMC", "类别")} + figures();
}

const QStringList sums = {QStringLiteral("SL"), QStringLiteral("JE"), QStringLiteral("CB"), QStringLiteral("ML")};

} // namespace

TSPXSJYFXForm::TSPXSJYFXForm(QWidget* parent)
    : QueryWindow(QStringLiteral("商品销售经营分析"), QStringLiteral("商品销售成本利润分析"), parent),
      m_model(new ResultModel(perGoodsColumns(), this))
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
    m_details->setChecked(true);
    m_summary = new QRadioButton(QStringLiteral("汇总"), this);
    m_summary->setObjectName(QStringLiteral("RadioButton2"));
    row->addWidget(m_details);
    row->addWidget(m_summary);
    row->addStretch();
    QHBoxLayout* filters = addBarRow();
    barLabel(filters, "商品分类：");
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    m_category->setMinimumWidth(120);
    filters->addWidget(m_category);
    barLabel(filters, "商品编码：");
    m_goods = new QLineEdit(this);
    m_goods->setObjectName(QStringLiteral("Edit1"));
    filters->addWidget(m_goods);
    connect(barButton(filters, "F", "Button1"), &QPushButton::clicked, this, &TSPXSJYFXForm::Button1Click);
    filters->addStretch();
    connect(barButton(filters, "查询", "Button2"), &QPushButton::clicked, this, &TSPXSJYFXForm::Button2Click);
    addPrintAndExport(filters, "Button3");
    connect(barButton(filters, "关闭", "Button4"), &QPushButton::clicked, this, &QWidget::close);
    addReportArea(m_model, sums);
}

void TSPXSJYFXForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (event->spontaneous())
        return;
    runGuarded([this] {
        const QString chosen = m_category->currentText();
        m_category->clear();
        m_category->addItem(QString());
        m_category->addItems(SalesQueries(Sql::db()).categoryNames());
        m_category->setCurrentIndex(std::max(0, m_category->findText(chosen)));
    });
}

void TSPXSJYFXForm::Button1Click()
{
    const QString number = pickGoods();
    if (!number.isEmpty())
        m_goods->setText(number);
}

void TSPXSJYFXForm::Button2Click()
{
    QueryProfit();
}

void TSPXSJYFXForm::QueryProfit()
{
    ProfitCriteria c;
    c.range = DateRange::wholeDays(m_from->date(), m_to->date());
    c.perCategory = m_summary->isChecked();
    c.category = m_category->currentText();
    c.goodsNumber = m_goods->text().trimmed();
    setPeriod(TextFormat::dateText(m_from->date()) + QStringLiteral(" ---- ") + TextFormat::dateText(m_to->date()));
    stampPrintTime();
    runGuarded([this, &c] {
        QueryResult result = SalesQueries(Sql::db()).QueryProfit(c);
        m_model->setColumns(c.perCategory ? perCategoryColumns() : perGoodsColumns());
        m_model->setResult(std::move(result));
        setFooterSums(sums);
    });
}
