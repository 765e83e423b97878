/*
 * Lists the shifts in a date range for one operator or for all, and prints a chosen shift's report
 * again. FormShow refills the operator list, keeping the earlier choice when it is still listed,
 * and then runs onFind. onFind reads from the chain server when queriesServer() holds and from the
 * local ShiftBook otherwise, then selects the first row. onPrintShift takes the selected row's BH
 * and QYBH and looks that shift up again in the local database to print it.
 */
#include "queries/forms/JiaoBanJLCXUnit.h"

#include "common/Clock.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "data/Operators.h"
#include "data/Sql.h"
#include "queries/OperationLogQuery.h"
#include "queries/ShiftBook.h"
#include "queries/forms/QueryResultModel.h"
#include "queries/forms/ShiftReportView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace {
// This is the first entry of the operator list. While it is chosen, onFind passes an empty
// operator name.
const QString AllOperators = QStringLiteral("所有操作员");
}

TJiaoBanJLCXForm::TJiaoBanJLCXForm(QWidget* parent)
    : QueryWindow(QStringLiteral("交班信息查询"), QStringLiteral("交班信息查询"), parent),
      m_model(new QueryResultModel(
          {textColumn("QYBH", "分店"), textColumn("CZY", "收银员"), textColumn("SYJ", "收银机"), timeColumn("KSSJ", "开始时间"),
           timeColumn("JSSJ", "结束时间"), numberColumn("XSBS", "销售笔数"), numberColumn("XSJE", "销售金额"),
           numberColumn("THBS", "退货笔数"), numberColumn("THJE", "退货金额"), numberColumn("XJ", "现金"),
           numberColumn("XFQ", "消费券"), numberColumn("YHK", "银行卡"), numberColumn("HYK", "会员卡"),
           numberColumn("MD", "免单"), numberColumn("CKXJ", "存款现金"), numberColumn("TKXJ", "退卡现金"),
           numberColumn("BYJ", "备用金"), numberColumn("YSXJ", "应有现金"), numberColumn("SSXJ", "实点现金"),
           numberColumn("CE", "差额"), numberColumn("KXCS", "无销售开钱箱"), numberColumn("LXBYJ", "留下备用金"),
           textColumn("BH", "班次")},
          this))
{
    setObjectName(QStringLiteral("TJiaoBanJLCXForm"));
    QHBoxLayout* row = addBarRow();
    barLabel(row, "交班日期：");
    m_from = barDate(row, "DateTimePicker1", Clock::today());
    barLabel(row, "----");
    m_to = barDate(row, "DateTimePicker2", Clock::today());
    barLabel(row, "操作员：");
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("ComboBox1"));
    m_operator->setMinimumWidth(120);
    row->addWidget(m_operator);
    row->addStretch();
    connect(barButton(row, "查找", "Button1"), &QPushButton::clicked, this, &TJiaoBanJLCXForm::onFind);
    connect(barButton(row, "打印帐单", "Button2"), &QPushButton::clicked, this, &TJiaoBanJLCXForm::onPrintShift);
    addPrintAndExport(row, "Button4");
    connect(barButton(row, "退出", "Button3"), &QPushButton::clicked, this, &QWidget::close);
    addReportArea(m_model, {QStringLiteral("XSBS"), QStringLiteral("XSJE"), QStringLiteral("THBS"),
                            QStringLiteral("THJE"), QStringLiteral("XJ"), QStringLiteral("CE")});
}

void TJiaoBanJLCXForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TJiaoBanJLCXForm::FormShow()
{
    // The choice is read before clear() empties the list, so it can be chosen again after the
    // refill. A name that is no longer listed falls back to index 0, the all-operators entry.
    const QString chosen = m_operator->currentText();
    m_operator->clear();
    m_operator->addItem(AllOperators);
    // AllOperators is added outside the guard, so it stays in the list even when reading the names
    // fails.
    runGuarded([this] { m_operator->addItems(Operators::names(Sql::db())); });
    const int index = m_operator->findText(chosen);
    m_operator->setCurrentIndex(index < 0 ? 0 : index);
    onFind();
}

void TJiaoBanJLCXForm::onFind()
{
    const DateRange range = DateRange::wholeDays(m_from->date(), m_to->date());
    const QString name = m_operator->currentText() == AllOperators ? QString() : m_operator->currentText();
    // The period line is built from the pickers' displayed text, not from the range.
    setPeriod(m_from->text() + QStringLiteral(" ---- ") + m_to->text());
    stampPrintTime();
    runGuarded([&] {
        // The head office sees every branch's shifts, as they came up from the branches.
        if (queriesServer())
            m_model->setResult(askServer(ChainQueries::shiftsProvider(),
                                         {{QStringLiteral("range"), range.toJson()}, {QStringLiteral("operator"), name}}));
        else
            m_model->setResult(ShiftBook(Sql::db()).list(range, name));
    });
    // Selecting row 0 gives onPrintShift a current row without a click. An empty result leaves no
    // row selected.
    if (m_model->rowCount() > 0)
        reportGrid()->view()->selectRow(0);
}

void TJiaoBanJLCXForm::onPrintShift()
{
    const int row = reportGrid()->view()->currentIndex().row();
    // With nothing current the row is -1. A row past the end can remain from an index kept before
    // the last reset.
    if (row < 0 || row >= m_model->rowCount()) {
        MessageBox::info(this, QStringLiteral("请先选择要打印的班次"));
        return;
    }
    // A shift is found again by its number together with its branch, both taken from the model's
    // data rather than from the view's text.
    const QString number = m_model->result().value(row, QStringLiteral("BH")).toString();
    const int branch = m_model->result().value(row, QStringLiteral("QYBH")).toInt();
    runGuarded([&] {
        const std::optional<Shift> shift = ShiftBook(Sql::db()).find(number, branch);
        // When no such shift is found, nothing is printed and no message is shown.
        if (shift)
            ShiftReportView::printShift(this, *shift);
    });
}
