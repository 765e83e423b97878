/*
 * Shows the report of the shift running at this till in a window of its own. Each show the program
 * asks for first clears the report and then fills it with ShiftBook's running shift, and the
 * report view's leave button closes the window.
 */
#include "queries/forms/DQBCQKUnit.h"

#include "common/forms/ErrorDisplay.h"
#include "data/Sql.h"
#include "queries/ShiftBook.h"
#include "queries/forms/ShiftReportView.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TDQBCQKForm::TDQBCQKForm(QWidget* parent)
    : QWidget(parent, Qt::Window), m_report(new ShiftReportView(QStringLiteral("退出"), this))
{
    setObjectName(QStringLiteral("TDQBCQKForm"));
    setWindowTitle(QStringLiteral("当前班次情况"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_report);
    resize(360, 480);
    connect(m_report->leaveButton(), &QPushButton::clicked, this, &QWidget::close);
}

void TDQBCQKForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, so it keeps the report already on screen.
    if (!event->spontaneous())
        FormShow();
}

void TDQBCQKForm::FormShow()
{
    // The report is cleared first, so a failed read of the running shift leaves it empty rather
    // than still showing an earlier shift.
    m_report->setShift(std::nullopt);
    ErrorDisplay::run(this, [this] { m_report->setShift(ShiftBook(Sql::db()).running()); });
}

QString TDQBCQKForm::reportText() const
{
    return m_report->text();
}
