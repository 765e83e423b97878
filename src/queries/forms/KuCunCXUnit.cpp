/*
 * Finds goods by their stock, either compared with a typed quantity using <=, = or >= or below
 * their own alarm quantity, and optionally for one branch. For the goods under the cursor it shows
 * the model rows both as a list and as a size × colour grid, and SizeColourGrid builds that grid
 * over the same model. queryStock builds the StockCriteria, asks the chain server or pages the
 * local statement, and selects the first row. That selection fires showGoodsModels through the
 * selection model. checkAtLogin runs the query before the window opens and sets m_fresh, so the
 * show that follows does not query again.
 */
#include "queries/forms/KuCunCXUnit.h"

#include "common/TextFormat.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "data/Sql.h"
#include "goods/SizeColourGrid.h"
#include "goods/forms/SizeColourView.h"
#include "queries/SalesQueries.h"
#include "queries/forms/QueryResultModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TKuCunCXForm::TKuCunCXForm(QWidget* parent)
    : QueryWindow(QStringLiteral("库存情况查询"), QStringLiteral("库存情况查询"), parent),
      m_model(
          new QueryResultModel({textColumn("BH", "商品编号"), textColumn("TXM", "条形码"), textColumn("MC", "商品名称"),
                                textColumn("GG", "商品规格"), numberColumn("KC", "库存"), numberColumn("YSC", "已销售"),
                                textColumn("LBMC", "类别"), textColumn("DWMC", "单位"), numberColumn("LSJ", "零售价"),
                                numberColumn("BJSL", "报警数量"), numberColumn("BZQ", "保质期")},
                               this)),
      m_models(new QueryResultModel(
          {textColumn("XHMC", "商品型号"), textColumn("SBMC", "色标"), numberColumn("KC", "数量")}, this))
{
    setObjectName(QStringLiteral("TKuCunCXForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "库存情况查询", "Label1");
    m_byQuantity = new QRadioButton(QStringLiteral("库存数量"), this);
    m_byQuantity->setObjectName(QStringLiteral("RadioButton1"));
    row->addWidget(m_byQuantity);
    m_comparison = new QComboBox(this);
    m_comparison->setObjectName(QStringLiteral("ComboBox1"));
    // queryStock casts the index of this list to StockCondition, so the order of these items must
    // stay in step with that enum.
    m_comparison->addItems({QStringLiteral("<="), QStringLiteral("="), QStringLiteral(">=")});
    row->addWidget(m_comparison);
    m_quantity = new QLineEdit(QStringLiteral("1"), this);
    m_quantity->setObjectName(QStringLiteral("Edit1"));
    m_quantity->setMaximumWidth(80);
    row->addWidget(m_quantity);
    m_belowAlarm = new QRadioButton(QStringLiteral("库存数量不足报警数量"), this);
    m_belowAlarm->setObjectName(QStringLiteral("RadioButton2"));
    // The alarm check is the default, so the check at login looks for goods below their alarm
    // quantity unless the quantity option was chosen.
    m_belowAlarm->setChecked(true);
    row->addWidget(m_belowAlarm);
    m_branches = barBranchList(row);
    row->addStretch();
    connect(barButton(row, "查询", "Button1"), &QPushButton::clicked, this, &TKuCunCXForm::onQuery);
    addPrintAndExport(row, "Button2");
    connect(barButton(row, "退出", "Button3"), &QPushButton::clicked, this, &QWidget::close);

    addReportArea(m_model, {QStringLiteral("KC"), QStringLiteral("YSC")});
    body()->addWidget(new QLabel(QStringLiteral("商品各型号库存明细"), this));
    m_modelsView = new QTableView(this);
    m_modelsView->setObjectName(QStringLiteral("DBGrid2"));
    m_modelsView->setModel(m_models);
    m_modelsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_modelsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_modelsView->horizontalHeader()->setStretchLastSection(true);
    // The same rows as sizes × colours with their totals, the way a clothing shop reads stock.
    m_stockCells = new SizeColourGrid(this);
    // Columns 0, 1 and 2 of m_models are the model, colour and quantity columns declared in the
    // initialiser above.
    m_stockCells->setSource(m_models, {0, 1, 2});
    m_stockGrid = new SizeColourView(this);
    m_stockGrid->setObjectName(QStringLiteral("stockGrid"));
    m_stockGrid->setGrid(m_stockCells);
    m_stockGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* models = new QHBoxLayout;
    models->addWidget(m_modelsView, 2);
    models->addWidget(m_stockGrid, 3);
    for (QTableView* view : {m_modelsView, static_cast<QTableView*>(m_stockGrid)})
        view->setMaximumHeight(180);
    body()->addLayout(models);
    // A change of the current row, whether by a click or by selectRow in queryStock, reloads the
    // model rows below.
    connect(reportGrid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TKuCunCXForm::showGoodsModels);
}

void TKuCunCXForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // Only the first show after checkAtLogin keeps that check's result. The flag is then cleared,
    // so every later show queries again.
    if (m_fresh) {
        m_fresh = false;
        return;
    }
    FormShow();
}

void TKuCunCXForm::FormShow()
{
    runGuarded([this] {
        // The earlier branch is remembered by its data. If it is gone after the refill, findData
        // gives -1 and std::max picks the first entry instead.
        const int chosen = m_branches->currentData().isValid() ? m_branches->currentData().toInt() : AllBranches;
        fillBranches(m_branches, SalesQueries(Sql::db()));
        m_branches->setCurrentIndex(std::max(0, m_branches->findData(chosen)));
    });
    queryStock();
}

bool TKuCunCXForm::checkAtLogin()
{
    m_fresh = queryStock();
    return m_fresh;
}

void TKuCunCXForm::onQuery()
{
    queryStock();
}

bool TKuCunCXForm::queryStock()
{
    StockCriteria c;
    if (m_byQuantity->isChecked()) {
        // The typed number is checked only when the quantity option is on. Otherwise the field is
        // ignored and the criteria keep their defaults.
        const auto quantity = TextFormat::parseNumber(m_quantity->text());
        if (!quantity) {
            MessageBox::info(this, QStringLiteral("库存数量请输入数字!"));
            m_quantity->setFocus();
            return false;
        }
        // std::max turns the -1 that an empty combo box would give into the first condition.
        c.condition = static_cast<StockCondition>(std::max(0, m_comparison->currentIndex()));
        c.quantity = *quantity;
    }
    c.branch = branchValue(m_branches);
    stampPrintTime();
    const bool ok = runGuarded([this, &c] {
        // A whole catalogue can meet the condition: the shop's rows are read a page at a time.
        if (queriesServer())
            m_model->setResult(askServer(ChainQueries::stockProvider(), c.toJson()));
        else
            m_model->setPagedResult(Sql::db(), SalesQueries(Sql::db()).stockStatement(c));
    });
    // With no rows there is no current row to trigger showGoodsModels, so the model rows are
    // emptied here instead.
    if (m_model->rowCount() > 0)
        reportGrid()->view()->selectRow(0);
    else
        m_models->setResult({});
    // The result is false both when the read failed and when no goods met the condition.
    return ok && m_model->rowCount() > 0;
}

void TKuCunCXForm::showGoodsModels()
{
    const int row = reportGrid()->view()->currentIndex().row();
    // value() gives a null variant for a row outside the model, including -1 when nothing is
    // current, and the lower tables are then emptied.
    const QVariant number = m_model->value(row, QStringLiteral("BH"));
    if (number.isNull()) {
        m_models->setResult({});
        return;
    }
    // The model rows always come from this shop's database.
    runGuarded([this, &number] { m_models->setResult(SalesQueries(Sql::db()).queryModelStock(number.toString())); });
}
