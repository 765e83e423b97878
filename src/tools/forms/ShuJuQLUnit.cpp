/*
 * The cleanup window: a date picker for the cutoff day between warning labels, plus start and quit
 * buttons. Start asks once, then removes the receipts made before the chosen day together with
 * their lines. Only a failure shows anything, as an error.
 */
#include "tools/forms/ShuJuQLUnit.h"

#include "common/Clock.h"
#include "common/forms/DateEdit.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/MessageBox.h"
#include "data/Sql.h"
#include "tools/Housekeeping.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The picker is made in the initialiser list so the constructor can set it up before placing it in
// the layout.
TShuJuQLForm::TShuJuQLForm(QWidget* parent) : QDialog(parent), m_date(new DateEdit(this))
{
    setObjectName(QStringLiteral("TShuJuQLForm"));
    setWindowTitle(QStringLiteral("数据清理"));
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    // Dates are shown without leading zeros, as in 2009-7-15.
    m_date->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    // Old years are what is cleaned: the picker starts at the first day of this year.
    m_date->setDate(QDate(Clock::today().year(), 1, 1));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("对于以前年度的不在使用的数据，您可以清理掉"), this));
    auto* warning = new QLabel(QStringLiteral("警告："), this);
    warning->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(warning);
    layout->addWidget(new QLabel(QStringLiteral("数据清理掉后将不可再恢复，请慎重操作"), this));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("现在将清理"), this));
    dateRow->addWidget(m_date);
    dateRow->addWidget(new QLabel(QStringLiteral("前的顾客消费数据"), this));
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    layout->addWidget(new QLabel(QStringLiteral("是否继续？"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* start = new QPushButton(QStringLiteral("开始清理"), this);
    start->setObjectName(QStringLiteral("Button1"));
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("Button2"));
    // Neither button is auto-default, so Enter in the picker does not start a cleanup.
    for (QPushButton* b : {start, quit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(start, &QPushButton::clicked, this, &TShuJuQLForm::onStartCleanup);
    connect(quit, &QPushButton::clicked, this, &TShuJuQLForm::onQuit);
}

// With the picker on 2009-1-1, receipts made before 2009-01-01 00:00 are removed, which means all
// of 2008 and earlier.
void TShuJuQLForm::onStartCleanup()
{
    // No returns before anything is removed.
    if (!MessageBox::ask(this, QStringLiteral("确定开始数据清理吗？")))
        return;
    // The window stays open and says nothing more; a failure shows its error.
    ErrorDisplay::run(this, [this] { Housekeeping::removeSalesBefore(Sql::db(), m_date->date()); });
}

void TShuJuQLForm::onQuit()
{
    // Closes the window with the Rejected result.
    reject();
}
