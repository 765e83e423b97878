/*
 * Queries staff commissions and shows them as a report. The band's check boxes choose which
 * criteria apply: operator, commissioned staff, a date-and-time range and the kind. FormShow
 * reloads both name lists from the database, keeping earlier choices where they still exist, and
 * then queries. onQuery shows the range in the report labels, builds a CommissionQuery from the
 * ticked criteria only, and fills the model through MemberQueries::commissions.
 */
#include "members/forms/TiChengTJUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "members/CardDesk.h"
#include "members/MemberQueries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace MemberFormKit;

namespace {
// The staff list's first entry. When it is chosen, no staff filter applies.
QString allStaff()
{
    return QStringLiteral("所有员工");
}
// The kind list's first entry. When it is chosen, no kind filter applies.
QString allKinds()
{
    return QStringLiteral("所有类型");
}
// Time editor showing seconds, used for the range's start and end times.
QTimeEdit* timePicker(QWidget* parent, const char* name, const QTime& time)
{
    auto* t = new QTimeEdit(time, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}
} // namespace

TTiChengTJForm::TTiChengTJForm(QWidget* parent)
    : Window(parent, "TTiChengTJForm", QStringLiteral("提成查询统计")),
      m_model(new MemberListModel(MemberQueries::commissionColumns(), this))
{
    auto* band = titleBand(this, QStringLiteral("提成查询统计"));
    band->setStyleSheet(band->styleSheet() + QStringLiteral(" #Panel1 QCheckBox { color: white; }"));
    auto* bar = static_cast<QHBoxLayout*>(band->layout());
    m_byOperator = check(band, "CheckBox1", "操作员");
    m_operator = list(band, "ComboBox1", {});
    m_byStaff = check(band, "CheckBox2", "提成员工");
    m_staff = list(band, "ComboBox2", {allStaff()});
    m_byTime = check(band, "CheckBox3", "时间", true);
    // The start defaults to the first of the current month: on the 17th it adds 1 - 17 = -16 days.
    m_fromDate = datePicker(band, "DateTimePicker1", Clock::today().addDays(1 - Clock::today().day()));
    m_fromTime = timePicker(band, "DateTimePicker2", QTime(0, 0, 0));
    m_toDate = datePicker(band, "DateTimePicker3", Clock::today());
    // Ending at 23:59:59 includes the whole last day.
    m_toTime = timePicker(band, "DateTimePicker4", QTime(23, 59, 59));
    m_byKind = check(band, "CheckBox4", "类型", true);
    m_kind = list(band, "ComboBox3", {allKinds(), QStringLiteral("充值"), QStringLiteral("售卡")});
    auto* query = button(band, "Button1", "查询");
    auto* print = button(band, "Button2", "打印");
    print->hide();
    auto* exit = button(band, "Button3", "退出");
    // Two rows, so that the criteria fit a 1024-pixel screen.
    auto* rows = new QVBoxLayout;
    auto* firstRow = new QHBoxLayout;
    auto* secondRow = new QHBoxLayout;
    rows->addLayout(firstRow);
    rows->addLayout(secondRow);
    bar->addLayout(rows, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_byOperator, m_operator, m_byStaff, m_staff, m_byTime,
                                                      m_fromDate, m_fromTime})
        firstRow->addWidget(w);
    firstRow->addWidget(new QLabel(QStringLiteral("----"), band));
    for (QWidget* w : std::initializer_list<QWidget*>{m_toDate, m_toTime})
        firstRow->addWidget(w);
    firstRow->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_byKind, m_kind, query, print, exit})
        secondRow->addWidget(w);
    secondRow->addStretch(1);

    auto* title = label(this, "QRLabel1", QStringLiteral("员工提成统计"));
    m_fromLabel = label(this, "QRLabel2", QStringLiteral("从时间"));
    m_toLabel = label(this, "QRLabel3", QStringLiteral("到时间"));
    auto* report = new QHBoxLayout;
    report->addWidget(title);
    report->addSpacing(20);
    report->addWidget(m_fromLabel);
    report->addWidget(new QLabel(QStringLiteral("----"), this));
    report->addWidget(m_toLabel);
    report->addStretch(1);
    m_grid = MemberFormKit::grid(this, "DBGridEh1", m_model);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(report);
    layout->addWidget(m_grid, 1);
    resize(1000, 560);
    connect(query, &QPushButton::clicked, this, &TTiChengTJForm::onQuery);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

void TTiChengTJForm::FormShow()
{
    guard(this, [this] {
        // The current choices are kept so they can be restored after the lists are rebuilt.
        const QString staff = m_staff->currentText();
        const QString op = m_operator->currentText();
        m_staff->clear();
        m_staff->addItem(allStaff());
        m_staff->addItems(CardDesk(db()).staffNames());
        // findText gives -1 for a name that is gone, and max turns that into 0, which falls back
        // to all staff.
        m_staff->setCurrentIndex(std::max(0, m_staff->findText(staff)));
        m_operator->clear();
        m_operator->addItems(MemberQueries(db()).operatorNames());
        // An operator no longer listed leaves the rebuilt list at its first entry.
        if (m_operator->findText(op) >= 0)
            m_operator->setCurrentText(op);
    });
    // The query runs even when reloading the lists failed.
    onQuery();
}

void TTiChengTJForm::onQuery()
{
    const QDateTime from(m_fromDate->date(), m_fromTime->time());
    const QDateTime to(m_toDate->date(), m_toTime->time());
    // The report names the two dates; a time only when it narrows the whole days.
    m_fromLabel->setText(from.time() == QTime(0, 0) ? TextFormat::dateText(from.date())
                                                    : TextFormat::dateTimeText(from));
    m_toLabel->setText(to.time() == QTime(23, 59, 59) ? TextFormat::dateText(to.date()) : TextFormat::dateTimeText(to));
    // Each unticked criterion leaves its field in q unset, so it does not narrow the query.
    CommissionQuery q;
    if (m_byOperator->isChecked())
        q.operatorName = m_operator->currentText();
    if (m_byStaff->isChecked() && m_staff->currentText() != allStaff())
        q.staffName = m_staff->currentText();
    // The labels show the range whether or not the time box is ticked; only a ticked box sends it.
    if (m_byTime->isChecked()) {
        q.from = from;
        q.to = to;
    }
    if (m_byKind->isChecked() && m_kind->currentText() != allKinds())
        q.kind = m_kind->currentText();
    // The model is emptied first, so a failed query leaves an empty grid.
    m_model->clear();
    guard(this, [&] { m_model->setRows(MemberQueries(db()).commissions(q)); });
}
