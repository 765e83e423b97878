/*
 * Shows per-cashier payment totals for a date-and-time range. The grid holds one row per cashier,
 * and a block of labels above it repeats the amounts of the row under the cursor.
 * queryCashierTotals reloads the model and selects the first row. The selection model's
 * currentRowChanged drives showCurrent, which re-reads the current row into the labels. figure
 * looks up a label's text by its caption.
 */
#include "queries/forms/ShouYinTJUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "common/forms/FooterGrid.h"
#include "data/Sql.h"
#include "queries/TillQueries.h"
#include "queries/forms/QueryResultModel.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

TShouYinTJForm::TShouYinTJForm(QWidget* parent)
    : QueryWindow(QStringLiteral("收银统计"), QStringLiteral("收银统计"), parent),
      m_model(new QueryResultModel({textColumn("SYY", "收银员"), numberColumn("XJ", "散客现金消费"),
                                    numberColumn("HYK", "会员刷卡消费"), numberColumn("HYKXJ", "会员现金消费"),
                                    numberColumn("CKJE", "存款"), numberColumn("XFQ", "消费券"),
                                    numberColumn("MD", "免单"), numberColumn("YHK", "银行卡")},
                                   this))
{
    setObjectName(QStringLiteral("TShouYinTJForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "收银统计", "Label1");
    barLabel(row, "消费日期：");
    const QDate today = Clock::today();
    m_dates = addTimedPeriod(row, today, "----");
    row->addStretch();
    connect(barButton(row, "查找", "Button1"), &QPushButton::clicked, this, &TShouYinTJForm::onFind);
    addPrintAndExport(row, "Button2");
    connect(barButton(row, "关闭", "Button3"), &QPushButton::clicked, this, &QWidget::close);

    // The listed keys are every amount column, leaving out only the cashier's name.
    addReportArea(m_model,
                  {QStringLiteral("XJ"), QStringLiteral("HYK"), QStringLiteral("HYKXJ"), QStringLiteral("CKJE"),
                   QStringLiteral("XFQ"), QStringLiteral("MD"), QStringLiteral("YHK")});
    auto* figures = new QGridLayout;
    const char* const captions[][2] = {{"散客现金消费：", "XJ"}, {"会员刷卡消费：", "HYK"}, {"会员现金消费：", "HYKXJ"},
                                       {"存款：", "CKJE"},       {"消费券：", "XFQ"},       {"免单：", "MD"},
                                       {"银行卡：", "YHK"}};
    int i = 0;
    for (const auto& c : captions) {
        auto* caption = new QLabel(QString::fromUtf8(c[0]), this);
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("Value") + QString::fromLatin1(c[1]));
        // Four figures go on each grid row, and each figure takes a caption column and a value
        // column. For i = 5 (免单), the caption lands on row 1, column 2, and the value on column 3.
        figures->addWidget(caption, i / 4, (i % 4) * 2);
        figures->addWidget(value, i / 4, (i % 4) * 2 + 1);
        // The caption is kept as written, with its full-width colon, so figure() must be asked
        // with "免单：", not "免单".
        m_figures.append({QString::fromUtf8(c[0]), QString::fromLatin1(c[1]), value});
        ++i;
    }
    // The figure labels sit just above the report grid in the body layout.
    body()->insertLayout(body()->indexOf(reportGrid()), figures);
    // Every move of the grid's current row refreshes the labels for the new row.
    connect(reportGrid()->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TShouYinTJForm::showCurrent);
}

void TShouYinTJForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    // Only shows made by the program run the query; a spontaneous show from the window system,
    // such as restoring the window, does not reload.
    if (!event->spontaneous())
        FormShow();
}

void TShouYinTJForm::FormShow()
{
    queryCashierTotals();
}

void TShouYinTJForm::onFind()
{
    queryCashierTotals();
}

void TShouYinTJForm::queryCashierTotals()
{
    setPeriod(m_dates.text(QStringLiteral(" ---- ")));
    stampPrintTime();
    const DateRange range = m_dates.range();
    runGuarded([this, &range] { m_model->setResult(TillQueries(Sql::db()).queryCashierTotals(range)); });
    // showCurrent is also called directly, so the labels are reworked after every query and not
    // only when the cursor moves.
    if (m_model->rowCount() > 0)
        reportGrid()->view()->selectRow(0);
    showCurrent();
}

void TShouYinTJForm::showCurrent()
{
    const int row = reportGrid()->view()->currentIndex().row();
    for (const Figure& f : std::as_const(m_figures)) {
        const QVariant v = m_model->result().value(row, f.key);
        // A null value leaves the label empty instead of showing a zero; any other value goes
        // through number() and amountText.
        f.value->setText(v.isNull() ? QString() : TextFormat::amountText(m_model->result().number(row, f.key)));
    }
}

QString TShouYinTJForm::figure(const QString& caption) const
{
    // The first figure with a matching caption wins. An unknown caption gives an empty string, the
    // same as an empty figure.
    for (const Figure& f : m_figures) {
        if (f.caption == caption)
            return f.value->text();
    }
    return {};
}
