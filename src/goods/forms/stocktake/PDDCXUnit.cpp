/*
 * Lists stocktake count rows that match a date range, batch, goods number and name. The five
 * filters go to Stocktake::countsStatement, and a PagedListModel reads the result page by page.
 * Whenever the current count row changes, its batch, goods number and line number select that
 * row's model counts for the lower table. Each programmatic showing reruns the query, and a goods
 * lookup callback can fill in the goods number.
 */
#include "goods/forms/stocktake/PDDCXUnit.h"

#include "common/forms/ErrorDisplay.h"
#include "common/forms/EscapeKey.h"
#include "data/Sql.h"
#include "goods/PagedListModel.h"
#include "goods/RowsModel.h"
#include "goods/Stocktake.h"
#include "goods/forms/QueryFormParts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace QueryFormParts;

// Each count column maps a result field to its heading. Kind sets how the model presents a value:
// as a number, an entered figure or a date-time.
TPDDCXForm::TPDDCXForm(QWidget* parent)
    : QWidget(parent, Qt::Window), m_from(datePicker(this, "DateTimePicker1")),
      m_to(datePicker(this, "DateTimePicker2")), m_batch(edit(this, "Edit1")), m_goodsNo(edit(this, "Edit2")),
      m_name(edit(this, "Edit4")),
      m_countRows(
          new PagedListModel({{QStringLiteral("PC"), QStringLiteral("批次")},
                              {QStringLiteral("SPBH"), QStringLiteral("商品编号")},
                              {QStringLiteral("SPMC"), QStringLiteral("商品名称")},
                              {QStringLiteral("PDQSL"), QStringLiteral("盘点前数量"), PagedListModel::Kind::Number},
                              {QStringLiteral("PDSL"), QStringLiteral("盘点数量"), PagedListModel::Kind::Entered},
                              {QStringLiteral("PDSJ"), QStringLiteral("盘点时间"), PagedListModel::Kind::DateTime}},
                             this)),
      m_modelRows(new RowsModel(
          {QStringLiteral("型号"), QStringLiteral("色标"), QStringLiteral("盘点数量"), QStringLiteral("盘点前数量")},
          this)),
      m_countView(new QTableView(this)), m_modelView(new QTableView(this))
{
    setObjectName(QStringLiteral("TPDDCXForm"));
    setWindowTitle(QStringLiteral("盘点单查询"));
    // Escape closes the window.
    EscapeKey::closesWindow(this);

    QPushButton* query = button(this, "Button1", "查询");
    QPushButton* print = button(this, "Button2", "打印"); // no function
    QPushButton* lookup = button(this, "Button3", "F");
    QPushButton* close = button(this, "Button4", "关闭");
    // The close button, category box and barcode field are created but kept hidden. The query
    // reads none of the hidden fields.
    close->hide();
    auto* category = new QComboBox(this);
    category->setObjectName(QStringLiteral("ComboBox1"));
    category->hide();
    QLineEdit* barcode = edit(this, "Edit3");
    barcode->hide();

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("盘点日期："), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("-----"), this));
    bar->addWidget(m_to);
    bar->addWidget(new QLabel(QStringLiteral("盘点批次："), this));
    bar->addWidget(m_batch);
    bar->addWidget(new QLabel(QStringLiteral("商品编码："), this));
    bar->addWidget(m_goodsNo);
    bar->addWidget(lookup);
    bar->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    bar->addWidget(m_name);
    bar->addWidget(query);
    bar->addWidget(print);
    bar->addWidget(close);
    bar->addStretch(1);

    m_countView->setObjectName(QStringLiteral("DBGridEh1"));
    m_countView->setModel(m_countRows);
    // The columns fit the first rows, not every row of a whole shop's count.
    m_countView->verticalHeader()->setResizeContentsPrecision(100);
    m_countView->horizontalHeader()->setResizeContentsPrecision(100);
    readOnlyRows(m_countView);
    m_modelView->setObjectName(QStringLiteral("DBGridEh2"));
    m_modelView->setModel(m_modelRows);
    readOnlyRows(m_modelView);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_countView, 2);
    layout->addWidget(new QLabel(QStringLiteral("商品盘点型号明细"), this));
    layout->addWidget(m_modelView, 1);
    resize(960, 560);

    connect(query, &QPushButton::clicked, this, &TPDDCXForm::onQuery);
    connect(lookup, &QPushButton::clicked, this, &TPDDCXForm::onLookUpGoods);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Moving the current row in the count list reloads the model detail below it.
    connect(m_countView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TPDDCXForm::rowChanged);
}

void TPDDCXForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as restoring the window, keep the current results. A show called
    // from code queries again with the current filters.
    if (!event->spontaneous())
        onQuery();
}

void TPDDCXForm::onQuery()
{
    // A whole shop's count is read a page at a time as it is shown; a refused batch number
    // leaves the list empty.
    m_countRows->clear();
    ErrorDisplay::run(this, [&] {
        m_countRows->setStatement(Sql::db(), Stocktake::countsStatement({m_from->date(), m_to->date(), m_batch->text(),
                                                                         m_goodsNo->text(), m_name->text()}));
    });
    // Making the first row current reaches rowChanged through the selection signal.
    if (m_countRows->rowCount() > 0)
        m_countView->setCurrentIndex(m_countRows->index(0, 0));
    else
        rowChanged();
}

void TPDDCXForm::onLookUpGoods()
{
    const QString code = m_lookup ? m_lookup() : QString();
    if (!code.isEmpty())
        m_goodsNo->setText(code);
}

void TPDDCXForm::rowChanged()
{
    const int row = m_countView->currentIndex().row();
    const QVariant batch = m_countRows->value(row, QStringLiteral("PC"));
    QVector<QVariantList> models;
    // A null batch value leaves the detail empty. The line number comes from the HH field, which
    // is not among the listed columns.
    if (!batch.isNull()) {
        const QString goods = m_countRows->value(row, QStringLiteral("SPBH")).toString();
        const int line = m_countRows->value(row, QStringLiteral("HH")).toInt();
        // A failed read also leaves the detail empty.
        ErrorDisplay::run(this, [&] { models = Stocktake::modelCounts(Sql::db(), batch.toInt(), goods, line); });
    }
    m_modelRows->setRows(models);
}
