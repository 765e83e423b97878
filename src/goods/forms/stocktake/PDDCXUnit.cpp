#include "goods/forms/stocktake/PDDCXUnit.h"

#include "common/forms/EscapeKey.h"
#include "common/forms/ErrorDisplay.h"
#include "data/Sql.h"
#include "goods/RowsModel.h"
#include "goods/Stocktake.h"
#include "goods/forms/QueryFormParts.h"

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

TPDDCXForm::TPDDCXForm(QWidget* parent)
    : QWidget(parent, Qt::Window), m_from(datePicker(this, "DateTimePicker1")),
      m_to(datePicker(this, "DateTimePicker2")), m_batch(edit(this, "Edit1")), m_goodsNo(edit(this, "Edit2")),
      m_name(edit(this, "Edit4")),
      m_countRows(new RowsModel({QStringLiteral("批次"), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                 QStringLiteral("盘点前数量"), QStringLiteral("盘点数量"), QStringLiteral("盘点时间")},
                                this)),
      m_modelRows(new RowsModel(
          {QStringLiteral("型号"), QStringLiteral("色标"), QStringLiteral("盘点数量"), QStringLiteral("盘点前数量")},
          this)),
      m_countView(new QTableView(this)), m_modelView(new QTableView(this))
{
    setObjectName(QStringLiteral("TPDDCXForm"));
    setWindowTitle(QStringLiteral("盘点单查询"));
    EscapeKey::closesWindow(this);

    QPushButton* query = button(this, "Button1", "查询");
    QPushButton* print = button(this, "Button2", "打印"); // no function
    QPushButton* lookup = button(this, "Button3", "F");
    QPushButton* close = button(this, "Button4", "关闭");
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
    connect(m_countView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TPDDCXForm::rowChanged);
}

void TPDDCXForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        onQuery();
}

void TPDDCXForm::onQuery()
{
    QVector<QVariantList> rows;
    ErrorDisplay::run(this, [&] {
        rows = Stocktake::counts(Sql::db(),
                                 {m_from->date(), m_to->date(), m_batch->text(), m_goodsNo->text(), m_name->text()});
    });
    m_countRows->setRows(rows);
    if (!rows.isEmpty())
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
    QVector<QVariantList> models;
    if (row >= 0 && row < m_countRows->rows().size()) {
        const QVariantList& count = m_countRows->rows().at(row);
        ErrorDisplay::run(this, [&] {
            models =
                Stocktake::modelCounts(Sql::db(), count.at(0).toInt(), count.at(1).toString(), count.at(6).toInt());
        });
    }
    m_modelRows->setRows(models);
}
