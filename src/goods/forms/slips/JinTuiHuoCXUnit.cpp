/*
 * Searches slip lines across the slips of a date range, filtered by kind, supplier, goods
 * category, goods number, barcode and name. Each matching line is shown with the per-model
 * quantities of the current line beside it. onQuery builds the statement from the eight filter
 * widgets and hands it to a paged model. Current-row changes in the line grid run lineChanged,
 * which loads the model rows. The F button fills the goods number from a lookup set through
 * setGoodsLookup. Nothing loads until 查询 is pressed, since no show handler runs a query.
 */
#include "goods/forms/slips/JinTuiHuoCXUnit.h"

#include "common/forms/ErrorDisplay.h"
#include "common/forms/EscapeKey.h"
#include "common/forms/FooterGrid.h"
#include "data/Sql.h"
#include "goods/PagedListModel.h"
#include "goods/RowsModel.h"
#include "goods/SlipQueries.h"
#include "goods/forms/QueryFormParts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace QueryFormParts;

TJinTuiHuoCXForm::TJinTuiHuoCXForm(QWidget* parent)
    : QWidget(parent, Qt::Window), m_from(datePicker(this, "DateTimePicker1")),
      m_to(datePicker(this, "DateTimePicker2")), m_kind(new QComboBox(this)), m_supplier(edit(this, "Edit1")),
      m_category(edit(this, "Edit2")), m_goodsNo(edit(this, "Edit3")), m_barcode(edit(this, "Edit4")),
      m_name(edit(this, "Edit5")),
      m_lineRows(new PagedListModel({{QStringLiteral("JHRQ"), QStringLiteral("进货日期"), PagedListModel::Kind::Date},
                                     {QStringLiteral("DJLB"), QStringLiteral("单据类别")},
                                     {QStringLiteral("BH"), QStringLiteral("商品编号")},
                                     {QStringLiteral("TXM"), QStringLiteral("条形码")},
                                     {QStringLiteral("MC"), QStringLiteral("商品名称")},
                                     {QStringLiteral("LBMC"), QStringLiteral("类别")},
                                     {QStringLiteral("DWMC"), QStringLiteral("单位")},
                                     {QStringLiteral("SL"), QStringLiteral("数量"), PagedListModel::Kind::Number},
                                     {QStringLiteral("JHJ"), QStringLiteral("单价"), PagedListModel::Kind::Number},
                                     {QStringLiteral("JE"), QStringLiteral("金额"), PagedListModel::Kind::Number}},
                                    this)),
      m_modelRows(new RowsModel({QStringLiteral("商品型号"), QStringLiteral("色标"), QStringLiteral("数量")}, this)),
      m_lineGrid(new FooterGrid(this)), m_modelView(new QTableView(this))
{
    setObjectName(QStringLiteral("TJinTuiHuoCXForm"));
    setWindowTitle(QStringLiteral("商品进退货查询"));
    EscapeKey::closesWindow(this);
    m_kind->setObjectName(QStringLiteral("ComboBox1"));
    // The kind box is not editable, so the kind filter is always one of its three items.
    m_kind->addItems({QStringLiteral("所有"), QStringLiteral("进货"), QStringLiteral("退货")});

    QPushButton* query = button(this, "Button1", "查询");
    QPushButton* print = button(this, "Button2", "打印");
    QPushButton* close = button(this, "Button3", "关闭");
    QPushButton* lookup = button(this, "Button4", "F");
    // The print button keeps its place in the button row but is hidden.
    print->hide();

    auto* bar = new QGridLayout;
    bar->addWidget(new QLabel(QStringLiteral("货单日期："), this), 0, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("到"), this));
    dates->addWidget(m_to);
    bar->addLayout(dates, 0, 1);
    bar->addWidget(new QLabel(QStringLiteral("类别："), this), 0, 2);
    bar->addWidget(m_kind, 0, 3);
    bar->addWidget(new QLabel(QStringLiteral("供应商："), this), 0, 4);
    bar->addWidget(m_supplier, 0, 5);
    bar->addWidget(new QLabel(QStringLiteral("商品分类："), this), 0, 6);
    bar->addWidget(m_category, 0, 7);
    bar->addWidget(new QLabel(QStringLiteral("商品编码："), this), 1, 0);
    auto* code = new QHBoxLayout;
    code->addWidget(m_goodsNo);
    code->addWidget(lookup);
    bar->addLayout(code, 1, 1);
    bar->addWidget(new QLabel(QStringLiteral("条形码："), this), 1, 2);
    bar->addWidget(m_barcode, 1, 3);
    bar->addWidget(new QLabel(QStringLiteral("商品名称："), this), 1, 4);
    bar->addWidget(m_name, 1, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {query, print, close})
        buttons->addWidget(b);
    // The button row spans the last two grid columns of the second line, under 商品分类 and its edit.
    bar->addLayout(buttons, 1, 6, 1, 2);

    m_lineGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_lineGrid->setModel(m_lineRows);
    // Indexes follow the model's columns: 5 is 类别 and carries the label, 7 (数量) and 9 (金额) are
    // summed, and 1 is 单据类别, whose 退货 rows are negated.
    m_lineGrid->setFooterText(5, QStringLiteral("合计："));
    m_lineGrid->setFooterSum(7);
    m_lineGrid->setFooterSum(9);
    m_lineGrid->setNegatedRows(1, QStringLiteral("退货")); // returns net against purchases
    // The same rule goes to the model by field name; DJLB is column 1.
    m_lineRows->setNegatedRows(QStringLiteral("DJLB"), QStringLiteral("退货"));
    readOnlyRows(m_lineGrid);
    m_modelView->setObjectName(QStringLiteral("DBGridEh2"));
    m_modelView->setModel(m_modelRows);
    readOnlyRows(m_modelView);

    auto* body = new QHBoxLayout;
    body->addWidget(m_lineGrid, 3);
    body->addWidget(m_modelView, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);
    resize(1000, 560);

    connect(query, &QPushButton::clicked, this, &TJinTuiHuoCXForm::onQuery);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(lookup, &QPushButton::clicked, this, &TJinTuiHuoCXForm::onLookUpGoods);
    connect(m_lineGrid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TJinTuiHuoCXForm::lineChanged);
}

void TJinTuiHuoCXForm::onQuery()
{
    // Every line of a long period may match: they are read a page at a time as they are shown.
    ErrorDisplay::run(this, [&] {
        // Each press replaces the previous result with one built from the filters as they stand
        // now. A failure is shown by ErrorDisplay, and the code below still runs.
        m_lineRows->setStatement(
            Sql::db(),
            SlipQueries::linesStatement({m_from->date(), m_to->date(), m_kind->currentText(), m_supplier->text(),
                                         m_category->text(), m_goodsNo->text(), m_barcode->text(), m_name->text()}));
    });
    m_lineGrid->refreshFooter();
    // Making row 0 current raises currentRowChanged and so lineChanged; with no match no signal
    // comes, so lineChanged is called directly to empty the model grid.
    if (m_lineRows->rowCount() > 0)
        m_lineGrid->view()->setCurrentIndex(m_lineRows->index(0, 0));
    else
        lineChanged();
}

void TJinTuiHuoCXForm::onLookUpGoods()
{
    // With no lookup set, or an empty result, the goods number edit keeps its text; the search
    // itself waits for 查询.
    const QString code = m_lookup ? m_lookup() : QString();
    if (!code.isEmpty())
        m_goodsNo->setText(code);
}

void TJinTuiHuoCXForm::lineChanged()
{
    const int row = m_lineGrid->view()->currentIndex().row();
    // DJH is read by field name though no column shows it. With no current row the row is -1, and
    // the empty slip number skips the query, which leaves the model grid empty.
    const QString slip = m_lineRows->value(row, QStringLiteral("DJH")).toString();
    QVector<QVariantList> models;
    if (!slip.isEmpty()) {
        const QString goods = m_lineRows->value(row, QStringLiteral("BH")).toString();
        // HH, like DJH, is a field the grid does not show; together with the slip and goods
        // numbers it is what lineModels receives for this line.
        const int line = m_lineRows->value(row, QStringLiteral("HH")).toInt();
        ErrorDisplay::run(this, [&] { models = SlipQueries::lineModels(Sql::db(), slip, goods, line); });
    }
    m_modelRows->setRows(models);
}
