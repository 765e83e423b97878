/*
 * Searches the operation log by any mix of operator, text and time, each used only while its box
 * is ticked, and removes entries written before a chosen day. FormShow refills the editable
 * operator list, keeping the text that was there, and then runs onFind. onFind pages the statement
 * from OperationLogQuery into the model from the local database. onPurge checks the current
 * operator's PurgeLog right, asks for confirmation, reports how many entries were removed and then
 * searches again.
 */
#include "queries/forms/OPLogCXUnit.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "common/TextFormat.h"
#include "common/forms/MessageBox.h"
#include "data/OperationLog.h"
#include "data/Operators.h"
#include "data/Rights.h"
#include "data/Sql.h"
#include "queries/OperationLogQuery.h"
#include "queries/forms/QueryResultModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TOPLogCXForm::TOPLogCXForm(QWidget* parent)
    : QueryWindow(QStringLiteral("操作日志查询"), QStringLiteral("操作日志查询"), parent),
      m_model(new QueryResultModel({timeColumn("SJ", "时间"), textColumn("CZY", "操作员"), textColumn("SYJ", "收银机"),
                                    textColumn("CZ", "操作"), textColumn("DJH", "单据号"), textColumn("SPBH", "商品编号"),
                                    textColumn("YZ", "原值"), textColumn("XZ", "新值")},
                                   this))
{
    setObjectName(QStringLiteral("TOPLogCXForm"));
    QHBoxLayout* row = addBarRow();
    m_byOperator = new QCheckBox(QStringLiteral("操作员"), this);
    m_byOperator->setObjectName(QStringLiteral("CheckBox1"));
    row->addWidget(m_byOperator);
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("ComboBox1"));
    // The combo box is editable, so a name that is not in the list can still be typed and searched
    // for.
    m_operator->setEditable(true);
    m_operator->setMinimumWidth(110);
    row->addWidget(m_operator);
    m_byText = new QCheckBox(QStringLiteral("描述"), this);
    m_byText->setObjectName(QStringLiteral("CheckBox2"));
    row->addWidget(m_byText);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edit1"));
    row->addWidget(m_text);
    m_byTime = new QCheckBox(QStringLiteral("时间"), this);
    m_byTime->setObjectName(QStringLiteral("CheckBox3"));
    row->addWidget(m_byTime);
    m_period = addTimedPeriod(row, Clock::today(), "----");
    row->addStretch();
    connect(barButton(row, "查找", "Button1"), &QPushButton::clicked, this, &TOPLogCXForm::onFind);

    QHBoxLayout* second = addBarRow();
    barLabel(second, "清除时间设置：");
    m_purgeBefore = barDate(second, "DateTimePicker5", Clock::today().addMonths(-3));
    connect(barButton(second, "清除日志", "Button2"), &QPushButton::clicked, this, &TOPLogCXForm::onPurge);
    second->addStretch();
    addPrintAndExport(second, "Button3");
    connect(barButton(second, "关闭", "Button4"), &QPushButton::clicked, this, &QWidget::close);
    addReportArea(m_model, {});
}

void TOPLogCXForm::showEvent(QShowEvent* event)
{
    QueryWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TOPLogCXForm::FormShow()
{
    // The text is read before clear() so it survives the refill. On an editable combo box,
    // setCurrentText keeps that text even when the name is no longer listed.
    const QString chosen = m_operator->currentText();
    m_operator->clear();
    runGuarded([this] { m_operator->addItems(Operators::names(Sql::db())); });
    // With an empty earlier text the refilled list's own first entry stays current.
    if (!chosen.isEmpty())
        m_operator->setCurrentText(chosen);
    onFind();
}

void TOPLogCXForm::onFind()
{
    LogCriteria criteria;
    // An unticked box leaves its criterion unset, so the search ignores that field whatever it
    // holds.
    if (m_byOperator->isChecked())
        criteria.operatorName = m_operator->currentText();
    if (m_byText->isChecked())
        criteria.text = m_text->text();
    // Without the time box no range is set, and the period line is blanked so a printout does not
    // show a period that was not applied.
    if (m_byTime->isChecked()) {
        criteria.range = m_period.range();
        setPeriod(m_period.text(QStringLiteral(" ---- ")));
    } else {
        setPeriod(QString());
    }
    stampPrintTime();
    runGuarded([&] { m_model->setPagedResult(Sql::db(), OperationLogQuery::statement(criteria)); });
}

void TOPLogCXForm::onPurge()
{
    const QDate day = m_purgeBefore->date();
    runGuarded([&] {
        // The right is checked inside the guard because reading it goes to the database, so a
        // failed read shows the guard's error and removes nothing.
        if (!Operators::holdsRight(Sql::db(), Session::instance().operatorName(), Rights::PurgeLog)) {
            MessageBox::info(this, QStringLiteral("您没有清除操作日志的权限"));
            return;
        }
        // Declining the question leaves the log untouched and does not search again.
        if (!MessageBox::ask(this, QStringLiteral("确定清除%1之前的操作日志吗？").arg(TextFormat::dateText(day))))
            return;
        const int removed = OperationLog::purgeBefore(Sql::db(), day);
        MessageBox::info(this, QStringLiteral("已清除%1条日志").arg(removed));
        // Searching again shows the log without the rows just removed.
        onFind();
    });
}
