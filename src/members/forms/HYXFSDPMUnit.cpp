/*
 * Runs the member ranking window. A date range plus either a top-N count or a minimum value
 * becomes a RankingQuery, and MemberQueries ranks members into the upper grid. Making a ranked row
 * current loads that member's lines into the lower grid. The labels above the grids repeat the
 * range and the day the query ran. A query runs on each showing.
 */
#include "members/forms/HYXFSDPMUnit.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "members/CardDesk.h"
#include "members/MemberQueries.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace MemberFormKit;

THYXFSDPMForm::THYXFSDPMForm(QWidget* parent)
    : Window(parent, "THYXFSDPMForm", QStringLiteral("会员消费时段消费排名")),
      m_ranking(new MemberListModel(MemberQueries::rankingColumns(), this)),
      m_lines(new MemberListModel(MemberQueries::rankingLineColumns(), this))
{
    // The default start is the first of the current month: today moved back by day minus 1, so the
    // 17th goes back 16 days to the 1st.
    m_fromDate = datePicker(this, "DateTimePicker1", Clock::today().addDays(1 - Clock::today().day()));
    m_toDate = datePicker(this, "DateTimePicker2", Clock::today());
    m_byTopCount = new QRadioButton(this);
    m_byTopCount->setObjectName(QStringLiteral("RadioButton1"));
    m_byTopCount->setChecked(true);
    // onQuery casts this list's index to RankingQuery::Measure, so the items must stay in that
    // enum's order.
    m_topMeasure = list(this, "ComboBox1", {QStringLiteral("消费"), QStringLiteral("积分"), QStringLiteral("退货")});
    m_topCount = edit(this, "Edit1", QStringLiteral("10"));
    m_topCount->setMaximumWidth(60);
    // Both radio buttons have this window as parent, so Qt's auto-exclusivity lets only one be
    // checked.
    m_byMinimum = new QRadioButton(this);
    m_byMinimum->setObjectName(QStringLiteral("RadioButton2"));
    // onQuery casts this index to RankingQuery::Threshold, so the items must stay in that enum's
    // order.
    m_minimumMeasure =
        list(this, "ComboBox2", {QStringLiteral("消费金额"), QStringLiteral("时段积分"), QStringLiteral("退货金额")});
    m_minimum = edit(this, "Edit2", QStringLiteral("0"));
    m_minimum->setMaximumWidth(80);
    auto* query = button(this, "Button1", "查询");
    auto* printList = button(this, "Button2", "打印列表");
    auto* printLines = button(this, "Button3", "打印会员消费记录");
    // Both print buttons are created but stay hidden.
    printList->hide();
    printLines->hide();
    auto* exit = button(this, "Button4", "退出");

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("日期："), this));
    bar->addWidget(m_fromDate);
    bar->addWidget(new QLabel(QStringLiteral("----"), this));
    bar->addWidget(m_toDate);
    bar->addSpacing(12);
    bar->addWidget(m_byTopCount);
    bar->addWidget(m_topMeasure);
    bar->addWidget(new QLabel(QStringLiteral("前"), this));
    bar->addWidget(m_topCount);
    bar->addWidget(new QLabel(QStringLiteral("名"), this));
    bar->addSpacing(12);
    bar->addWidget(m_byMinimum);
    bar->addWidget(m_minimumMeasure);
    bar->addWidget(new QLabel(QStringLiteral(">="), this));
    bar->addWidget(m_minimum);
    bar->addWidget(query);
    bar->addWidget(printList);
    bar->addWidget(printLines);
    bar->addWidget(exit);
    bar->addStretch(1);

    // These labels echo the queried range and the day of the query.
    m_fromLabel = label(this, "QRLabel2", QStringLiteral("从日期"));
    m_toLabel = label(this, "QRLabel3", QStringLiteral("到日期"));
    m_printedLabel = label(this, "QRLabel4", QStringLiteral("打印时间："));
    auto* report = new QHBoxLayout;
    report->addWidget(m_fromLabel);
    report->addWidget(new QLabel(QStringLiteral("----"), this));
    report->addWidget(m_toLabel);
    report->addStretch(1);
    report->addWidget(m_printedLabel);

    m_rankingGrid = MemberFormKit::grid(this, "DBGridEh1", m_ranking);
    m_linesGrid = MemberFormKit::grid(this, "DBGridEh2", m_lines);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(report);
    // The stretch factors give the ranking grid three parts of the height and the lines grid two.
    layout->addWidget(m_rankingGrid, 3);
    layout->addWidget(m_linesGrid, 2);
    resize(1000, 600);

    connect(query, &QPushButton::clicked, this, &THYXFSDPMForm::onQuery);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_rankingGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &THYXFSDPMForm::currentRowChanged);
}

void THYXFSDPMForm::FormShow()
{
    onQuery();
}

void THYXFSDPMForm::onQuery()
{
    RankingQuery q;
    q.days = {m_fromDate->date(), m_toDate->date()};
    m_fromLabel->setText(TextFormat::dateText(q.days.first));
    m_toLabel->setText(TextFormat::dateText(q.days.last));
    // The printed time is today's date, without a time of day.
    m_printedLabel->setText(QStringLiteral("打印时间：") + TextFormat::dateText(Clock::today()));
    // Only the top-count button is read; when it is unchecked, the minimum branch runs.
    q.top = m_byTopCount->isChecked();
    q.measure = static_cast<RankingQuery::Measure>(m_topMeasure->currentIndex());
    q.threshold = static_cast<RankingQuery::Threshold>(m_minimumMeasure->currentIndex());
    // Both grids are emptied before anything can fail, so a failed query leaves nothing from an
    // earlier one.
    m_ranking->clear();
    m_lines->clear();
    guard(this, [&] {
        if (q.top) {
            const double n = wholeAmount(m_topCount->text(), QStringLiteral("前几名"));
            // Counts below 1 are refused, for example 0.
            if (n < 1)
                throw CardError(QStringLiteral("“前几名”必须大于0"));
            // Capped at 1e9 before the cast so a huge count cannot overflow int; a typed 25 stays
            // 25.
            q.count = static_cast<int>(std::min(n, 1e9));
        } else {
            // In minimum mode no count is set, and the minimum is whatever number is typed.
            q.minimum = typedNumber(m_minimum->text(), QStringLiteral(">="));
        }
        m_ranking->setRows(MemberQueries(db()).ranking(q));
    });
    // Making the first ranked row current loads its lines through currentRowChanged; an empty
    // ranking leaves the lines empty.
    if (m_ranking->rowCount() > 0)
        m_rankingGrid->setCurrentIndex(m_ranking->index(0, 0));
}

void THYXFSDPMForm::currentRowChanged()
{
    // Column 0 of the ranking holds the card number; a null value leaves the lines as they are.
    const QVariant cardNo = m_ranking->value(m_rankingGrid->currentIndex().row(), 0);
    if (cardNo.isNull())
        return;
    guard(this, [&] { m_lines->setRows(MemberQueries(db()).rankingLines(cardNo.toString())); });
}
