/*
 * Shows the slips of a date range in an upper grid and drills down in two steps: the current
 * slip's lines fill the lower-left grid, and the current line's per-model quantities fill the grid
 * beside it. onQuery loads the slips. Current-row changes in the slip grid run slipChanged, and in
 * the line grid run lineChanged, so one query cascades down both levels. When a level ends up with
 * no current row, the next handler is called directly, so rows below never outlive their parent.
 * onPriceTags hands the current slip to a price tag window that the form creates once and keeps.
 */
#include "goods/forms/slips/HuoDanCXUnit.h"

#include "common/forms/ErrorDisplay.h"
#include "common/forms/EscapeKey.h"
#include "common/forms/FooterGrid.h"
#include "data/Sql.h"
#include "goods/PagedListModel.h"
#include "goods/RowsModel.h"
#include "goods/SlipQueries.h"
#include "goods/forms/QueryFormParts.h"
#include "goods/forms/tags/PriceTagForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace QueryFormParts;

THuoDanCXForm::THuoDanCXForm(QWidget* parent)
    : QWidget(parent, Qt::Window), m_from(datePicker(this, "DateTimePicker1")),
      m_to(datePicker(this, "DateTimePicker2")), m_kind(new QComboBox(this)), m_supplier(new QLineEdit(this)),
      m_slipRows(new PagedListModel({{QStringLiteral("DJH"), QStringLiteral("单据号")},
                                     {QStringLiteral("DJLB"), QStringLiteral("单据类别")},
                                     {QStringLiteral("GYS"), QStringLiteral("供应商")},
                                     {QStringLiteral("JHRQ"), QStringLiteral("进货日期"), PagedListModel::Kind::Date},
                                     {QStringLiteral("RLR"), QStringLiteral("录入人")},
                                     {QStringLiteral("RLSJ"), QStringLiteral("录入时间"), PagedListModel::Kind::Date},
                                     {QStringLiteral("JE"), QStringLiteral("金额"), PagedListModel::Kind::Number}},
                                    this)),
      m_lineRows(new RowsModel({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                                QStringLiteral("进货价"), QStringLiteral("金额")},
                               this)),
      m_modelRows(new RowsModel({QStringLiteral("商品型号"), QStringLiteral("色标"), QStringLiteral("数量")}, this)),
      m_slipGrid(new FooterGrid(this)), m_lineGrid(new FooterGrid(this)), m_modelView(new QTableView(this))
{
    setObjectName(QStringLiteral("THuoDanCXForm"));
    setWindowTitle(QStringLiteral("货单查询"));
    EscapeKey::closesWindow(this);
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    // The kind box is editable, so whatever text it holds, not only one of the three items,
    // reaches slipsStatement as the kind filter.
    m_kind->setEditable(true);
    m_kind->addItems({QStringLiteral("所有"), QStringLiteral("进货"), QStringLiteral("退货")});
    m_supplier->setObjectName(QStringLiteral("Edit1"));

    QPushButton* query = button(this, "Button1", "查询");
    QPushButton* printList = button(this, "Button2", "打印列表");
    QPushButton* printSlip = button(this, "Button3", "打印货单");
    QPushButton* tags = button(this, "tagButton", "打印价签");
    QPushButton* close = button(this, "Button4", "关闭");
    // Both print buttons are created and placed in the bar but hidden, so only query, tags and
    // close show.
    printList->hide();
    printSlip->hide();

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("货单日期："), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("-----"), this));
    bar->addWidget(m_to);
    bar->addWidget(new QLabel(QStringLiteral("类别："), this));
    bar->addWidget(m_kind);
    bar->addWidget(new QLabel(QStringLiteral("供应商："), this));
    bar->addWidget(m_supplier);
    for (QPushButton* b : {query, printList, printSlip, tags, close})
        bar->addWidget(b);
    bar->addStretch(1);

    m_slipGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_slipGrid->setModel(m_slipRows);
    // Column indexes follow the model's column list: 5 is 录入时间 and carries the label, 6 is 金额 and
    // is summed, and 1 below is 单据类别.
    m_slipGrid->setFooterText(5, QStringLiteral("合计："));
    m_slipGrid->setFooterSum(6);
    m_slipGrid->setNegatedRows(1, QStringLiteral("退货")); // returns net against purchases
    // The model gets the same rule keyed by field name; DJLB is column 1, the column the grid was
    // given.
    m_slipRows->setNegatedRows(QStringLiteral("DJLB"), QStringLiteral("退货"));
    readOnlyRows(m_slipGrid);
    m_slipGrid->setColumnsFitContents(true); // slip numbers show whole
    m_lineGrid->setObjectName(QStringLiteral("DBGridEh2"));
    m_lineGrid->setModel(m_lineRows);
    m_lineGrid->setFooterText(1, QStringLiteral("合计："));
    // In the line grid, column 1 (商品名称) carries the label, and columns 2 (数量) and 4 (金额) are
    // summed.
    m_lineGrid->setFooterSum(2);
    m_lineGrid->setFooterSum(4);
    readOnlyRows(m_lineGrid);
    m_lineGrid->setColumnsFitContents(true);
    m_modelView->setObjectName(QStringLiteral("DBGridEh3"));
    m_modelView->setModel(m_modelRows);
    readOnlyRows(m_modelView);

    auto* lower = new QHBoxLayout;
    lower->addWidget(m_lineGrid, 3);
    auto* models = new QVBoxLayout;
    models->addWidget(new QLabel(QStringLiteral("商品进货型号详细"), this));
    models->addWidget(m_modelView);
    lower->addLayout(models, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_slipGrid, 1);
    layout->addLayout(lower, 1);
    resize(960, 600);

    connect(query, &QPushButton::clicked, this, &THuoDanCXForm::onQuery);
    connect(tags, &QPushButton::clicked, this, &THuoDanCXForm::onPriceTags);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Current-row changes, not clicks, drive the drill-down, so keyboard moves and the
    // setCurrentIndex calls in onQuery and slipChanged update the lower grids too.
    connect(m_slipGrid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &THuoDanCXForm::slipChanged);
    connect(m_lineGrid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &THuoDanCXForm::lineChanged);
}

void THuoDanCXForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show made by the program reruns the query, not one the window system makes when
    // restoring the window, so un-minimizing keeps the rows in view.
    if (!event->spontaneous())
        onQuery();
}

void THuoDanCXForm::onQuery()
{
    // Years of slips are read a page at a time as they are shown.
    ErrorDisplay::run(this, [&] {
        // ErrorDisplay reports a failing statement and its result is not checked, so the footer
        // and lower grids below are still refreshed from whatever rows the model holds.
        m_slipRows->setStatement(Sql::db(), SlipQueries::slipsStatement({m_from->date(), m_to->date(),
                                                                         m_kind->currentText(), m_supplier->text()}));
    });
    m_slipGrid->refreshFooter();
    // Making row 0 current raises currentRowChanged and so slipChanged; with no rows no such
    // signal comes, hence the direct call that empties the line and model grids.
    if (m_slipRows->rowCount() > 0)
        m_slipGrid->view()->setCurrentIndex(m_slipRows->index(0, 0));
    else
        slipChanged();
}

QString THuoDanCXForm::currentSlip() const
{
    // With no current index the row is -1, which gives the empty text that callers test for.
    return m_slipRows->value(m_slipGrid->view()->currentIndex().row(), QStringLiteral("DJH")).toString();
}

void THuoDanCXForm::slipChanged()
{
    const QString slip = currentSlip();
    QVector<QVariantList> lines;
    // No slip means no query, and the line grid is emptied instead.
    if (!slip.isEmpty())
        ErrorDisplay::run(this, [&] { lines = SlipQueries::slipLines(Sql::db(), slip); });
    m_lineRows->setRows(lines);
    m_lineGrid->refreshFooter();
    // As in onQuery, the first line is made current so its models load; otherwise lineChanged is
    // called directly to empty the model grid.
    if (!lines.isEmpty())
        m_lineGrid->view()->setCurrentIndex(m_lineRows->index(0, 0));
    else
        lineChanged();
}

void THuoDanCXForm::lineChanged()
{
    const QString slip = currentSlip();
    const int row = m_lineGrid->view()->currentIndex().row();
    QVector<QVariantList> models;
    // row is -1 when the line grid has no current index; the bounds check keeps rows().at() inside
    // the list.
    if (!slip.isEmpty() && row >= 0 && row < m_lineRows->rows().size()) {
        const QVariantList& line = m_lineRows->rows().at(row);
        ErrorDisplay::run(this, [&] {
            // Index 5 reads a sixth value of the line row, past the five headed columns, and
            // passes it as lineModels' integer argument beside the goods number from index 0.
            models = SlipQueries::lineModels(Sql::db(), slip, line.at(0).toString(), line.at(5).toInt());
        });
    }
    m_modelRows->setRows(models);
}

void THuoDanCXForm::onPriceTags()
{
    // The tag window is created on first use with this form as its parent, then reused, so each
    // click adds the current slip to the same window.
    if (!m_tagWindow)
        m_tagWindow = new PriceTagForm(this);
    const QString slip = currentSlip();
    // With no current slip the window is still shown, but nothing is added.
    if (!slip.isEmpty())
        m_tagWindow->addSlip(slip);
    m_tagWindow->show();
    m_tagWindow->raise();
}
