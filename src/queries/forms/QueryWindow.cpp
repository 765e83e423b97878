/*
 * Builds the frame that the query windows share: a colored criteria bar of stacked rows at the
 * top, filled by subclasses through the bar helpers, and a report area that addReportArea adds
 * beneath it. The report area is a heading, a line with the period and the print time, and a
 * FooterGrid over a QueryResultModel whose footer sums setFooterSums sets; that method and the
 * label setters read what addReportArea stored, so it has to run first. Printing and export read
 * whichever model the grid shows at that moment, so a subclass that puts a filter model on the
 * grid prints and exports its narrowed rows. queriesServer decides between the chain's server and
 * this shop's database, and branchValue consults it too.
 */
#include "queries/forms/QueryWindow.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "common/TextFormat.h"
#include "common/forms/DateEdit.h"
#include "common/forms/ErrorDisplay.h"
#include "common/forms/EscapeKey.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/GridExporter.h"
#include "common/forms/MessageBox.h"
#include "common/forms/WindowSize.h"
#include "queries/SalesQueries.h"
#include "queries/forms/QueryResultModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

QueryWindow::QueryWindow(const QString& caption, const QString& heading, QWidget* parent)
    : QWidget(parent), m_body(new QVBoxLayout(this)), m_bar(new QVBoxLayout), m_reportHeading(heading)
{
    // Makes this a top-level window even though it is given a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle(caption);
    EscapeKey::closesWindow(this);
    // As large as the screen allows, up to a size where every grid shows its columns whole.
    WindowSize::fitScreen(this, QSize(1180, 700));
    // The bar widget holds m_bar, and addBarRow stacks every later row inside it, so the bar's
    // colors lie behind all of the rows.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    // Without auto fill the palette's Window color would not be painted behind the rows.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 128));
    palette.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(palette);
    bar->setLayout(m_bar);
    // The bar is the body's first widget, so everything that addReportArea adds goes below it.
    m_body->addWidget(bar);
}

QHBoxLayout* QueryWindow::addBarRow()
{
    // Each call appends a new horizontal row below the rows added before it.
    auto* row = new QHBoxLayout;
    m_bar->addLayout(row);
    return row;
}

QLabel* QueryWindow::barLabel(QHBoxLayout* row, const char* text, const char* name)
{
    auto* label = new QLabel(QString::fromUtf8(text), this);
    // A null name leaves the label unnamed; barButton, by contrast, always sets the name it is
    // given.
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    row->addWidget(label);
    return label;
}

QPushButton* QueryWindow::barButton(QHBoxLayout* row, const char* text, const char* name)
{
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(QString::fromLatin1(name));
    row->addWidget(button);
    return button;
}

namespace {

// The bar's white text would also draw a picker's arrows white on their light buttons.
void keepDarkArrows(QWidget* picker)
{
    QPalette palette = picker->palette();
    // Each of the three text roles goes back to the application's own color, undoing the white
    // that the picker inherits from the bar's palette.
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, QApplication::palette().color(role));
    picker->setPalette(palette);
}

} // namespace

QDateEdit* QueryWindow::barDate(QHBoxLayout* row, const char* name, const QDate& date)
{
    auto* edit = new DateEdit(date, this);
    keepDarkArrows(edit);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    // Month and day show without leading zeros, for example 2009-6-1.
    edit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    row->addWidget(edit);
    return edit;
}

QTimeEdit* QueryWindow::barTime(QHBoxLayout* row, const char* name, const QTime& time)
{
    auto* edit = new QTimeEdit(time, this);
    keepDarkArrows(edit);
    edit->setObjectName(QString::fromLatin1(name));
    // The hour shows without a leading zero, so the day's bounds read 0:00:00 and 23:59:59.
    edit->setDisplayFormat(QStringLiteral("H:mm:ss"));
    row->addWidget(edit);
    return edit;
}

DateRange QueryWindow::TimedPeriod::range() const
{
    // The dates give whole days, and the two times narrow the first and the last day.
    return DateRange::between(from->date(), fromTime->time(), to->date(), toTime->time());
}

QString QueryWindow::TimedPeriod::text(const QString& separator) const
{
    // Date and time are joined by one space and the two ends by the separator exactly as passed,
    // so callers include any spacing they want around it.
    return TextFormat::dateText(from->date()) + QLatin1Char(' ') + TextFormat::timeText(fromTime->time()) + separator +
           TextFormat::dateText(to->date()) + QLatin1Char(' ') + TextFormat::timeText(toTime->time());
}

QueryWindow::TimedPeriod QueryWindow::addTimedPeriod(QHBoxLayout* row, const QDate& from, const char* between)
{
    TimedPeriod period;
    // The pickers are added in reading order (from date, from time, label, to date, to time), so
    // the row reads as one period.
    period.from = barDate(row, "DateTimePicker1", from);
    period.fromTime = barTime(row, "DateTimePicker3", QTime(0, 0));
    barLabel(row, between);
    period.to = barDate(row, "DateTimePicker2", Clock::today());
    period.toTime = barTime(row, "DateTimePicker4", QTime(23, 59, 59));
    return period;
}

QComboBox* QueryWindow::barBranchList(QHBoxLayout* row, const char* name)
{
    barLabel(row, "分店:");
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setMinimumWidth(110);
    // Stays disabled until fillBranches decides who may use it; while it is disabled, branchValue
    // answers AllBranches.
    list->setEnabled(false);
    row->addWidget(list);
    return list;
}

void QueryWindow::addPrintAndExport(QHBoxLayout* row, const char* printName)
{
    // Both buttons act on the report area; reportPage and exportGrid check for a missing grid or
    // model before using them.
    connect(barButton(row, "打印(&P)", printName), &QPushButton::clicked, this, &QueryWindow::printReport);
    connect(barButton(row, "导出", "ButtonExport"), &QPushButton::clicked, this, &QueryWindow::exportGrid);
}

void QueryWindow::addReportArea(QueryResultModel* model, const QStringList& sumKeys, const char* gridName,
                                QWidget* beside)
{
    // Stored first because setFooterSums, called at the end, reads the model through this field.
    m_model = model;
    m_heading = new QLabel(m_reportHeading, this);
    m_heading->setObjectName(QStringLiteral("LabelHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    QFont big = m_heading->font();
    // The heading uses the default font enlarged by 6 points and set bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_heading->setFont(big);
    m_period = new QLabel(this);
    m_period->setObjectName(QStringLiteral("LabelPeriod"));
    m_period->setAlignment(Qt::AlignCenter);
    m_printTime = new QLabel(this);
    m_printTime->setObjectName(QStringLiteral("LabelPrintTime"));
    m_printTime->setAlignment(Qt::AlignRight);
    m_body->addWidget(m_heading);
    // The period and the print time share a line, leaving the rows to the grid.
    auto* stamps = new QHBoxLayout;
    // The space splits into quarters: an empty quarter on the left, the period over the middle
    // half and the print time in the right quarter. The empty quarter balances the print time, so
    // the centered period stays under the heading.
    stamps->addStretch(1);
    stamps->addWidget(m_period, 2);
    stamps->addWidget(m_printTime, 1);
    m_body->addLayout(stamps);

    m_grid = new FooterGrid(this);
    m_grid->setObjectName(QString::fromLatin1(gridName));
    // A subclass may later give the grid another model (a filter, say), which is why reportPage
    // and exportGrid read the grid's model rather than m_model.
    m_grid->setModel(model);
    QTableView* view = m_grid->view();
    // The rows answer to the grid's name as a table view too, as the other grids do.
    view->setObjectName(m_grid->objectName());
    // The rows are read-only, and a click selects one whole row.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setStretchLastSection(true);
    // Rows as tall as their text needs: more of the result on a small screen.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    m_grid->setColumnsFitContents(true);
    // The sums are set after the model is attached, so columnOf resolves against the columns the
    // grid shows.
    setFooterSums(sumKeys);
    if (beside) {
        // With a side widget, the splitter (not the grid) takes the body's stretch, and the two
        // parts start at 620 and 380 pixels.
        auto* splitter = new QSplitter(Qt::Horizontal, this);
        splitter->addWidget(m_grid);
        splitter->addWidget(beside);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 2);
        beside->setMinimumWidth(280);
        splitter->setSizes({620, 380});
        m_body->addWidget(splitter, 1);
    } else {
        // Stretch 1 gives the grid all the height that the bar and the heading lines leave.
        m_body->addWidget(m_grid, 1);
    }
}

void QueryWindow::setFooterSums(const QStringList& sumKeys)
{
    // Clearing first lets a window call this again after setColumns without old sums staying on
    // columns that have moved.
    m_grid->clearFooter();
    // Returns count against sales in every total, as the statistics windows count them.
    m_grid->setNegatedRows(m_model->columnOf(QStringLiteral("LB")), QStringLiteral("退货"));
    m_model->setNegatedRows(QStringLiteral("LB"), QStringLiteral("退货"));
    // A model with no columns gets no footer caption.
    if (m_model->columnCount() > 0)
        m_grid->setFooterText(0, QStringLiteral("合计："));
    for (const QString& key : sumKeys) {
        const int c = m_model->columnOf(key);
        // Keys that the current columns lack are skipped, so one sum list can serve several column
        // layouts.
        if (c >= 0)
            m_grid->setFooterSum(c);
    }
    m_grid->refreshFooter();
}

ReportPage QueryWindow::reportPage() const
{
    ReportPage page;
    // Before addReportArea there is no heading label, so the heading text given to the constructor
    // is used.
    page.heading = m_heading ? m_heading->text() : m_reportHeading;
    // An empty period or print time is left out rather than printed as a blank line.
    if (m_period && !m_period->text().isEmpty())
        page.lines << m_period->text();
    if (m_printTime && !m_printTime->text().isEmpty())
        page.lines << m_printTime->text();
    // What the grid shows, as a window may narrow its rows.
    page.model = m_grid ? m_grid->model() : m_model;
    if (m_grid && m_model) {
        // The footer gets one entry per model column, including empty ones, so each entry stays
        // under its column.
        for (int c = 0; c < m_model->columnCount(); ++c)
            page.footer << m_grid->footerText(c);
    }
    return page;
}

void QueryWindow::printReport()
{
    // The print time is stamped when printing, so the page shows when it was printed rather than
    // when the query ran.
    stampPrintTime();
    ReportPrinter::preview(this, reportPage());
}

void QueryWindow::exportGrid()
{
    // With neither a grid nor a model there is nothing to export, and the call does nothing.
    if (const QAbstractItemModel* shown = m_grid ? m_grid->model() : m_model)
        GridExporter::exportWithDialog(this, *shown, windowTitle());
}

bool QueryWindow::queriesServer() const
{
    // With no RemoteQuery set, this shop's database answers whatever the session says.
    return m_remote && Session::instance().isHeadOfficeView();
}

QueryResult QueryWindow::askServer(const QString& provider, const QJsonObject& criteria) const
{
    // Callers check queriesServer first, which also ensures m_remote is set.
    return m_remote(provider, criteria);
}

void QueryWindow::fillBranches(QComboBox* list, const SalesQueries& queries)
{
    list->clear();
    for (const auto& [name, number] : queries.branchList())
        list->addItem(name, number); // a person reads the name; the number stays behind it
    list->setCurrentIndex(0);
    // Only an operator whose name equals the head office's administrator name gets a usable list.
    list->setEnabled(Session::instance().operatorName() == Session::headOfficeAdministrator());
}

int QueryWindow::branchValue(QComboBox* list) const
{
    // This shop's database holds this shop's rows only; a list the operator may not use
    // always means every branch.
    if (!queriesServer() || !list->isEnabled() || list->currentIndex() < 0)
        return AllBranches;
    return list->currentData().toInt();
}

void QueryWindow::warnWhenDisconnected(QComboBox* list)
{
    // Only warns; the caller goes on to run the query.
    if (list->isEnabled() && !Session::instance().isConnected())
        MessageBox::info(this, QStringLiteral("需要连接网络才能查询到各分店数据!"));
}

QueryWindow::GoodsFilter QueryWindow::addGoodsFilter(QHBoxLayout* row, const char* categoryLabel,
                                                     const char* categoryName, const char* goodsLabel)
{
    GoodsFilter filter;
    barLabel(row, categoryLabel);
    filter.category = new QComboBox(this);
    filter.category->setObjectName(QString::fromLatin1(categoryName));
    filter.category->setMinimumWidth(120);
    row->addWidget(filter.category);
    barLabel(row, goodsLabel);
    filter.goods = new QLineEdit(this);
    filter.goods->setObjectName(QStringLiteral("Edit1"));
    row->addWidget(filter.goods);
    // The "F" button is returned unconnected; each window connects it, typically to pickGoodsInto.
    filter.lookup = barButton(row, "F", "Button1");
    return filter;
}

void QueryWindow::refreshCategories(QComboBox* list, const SalesQueries& queries)
{
    // Read before clear(), which would empty the current text.
    const QString chosen = list->currentText();
    list->clear();
    list->addItem(QString()); // clears the filter
    list->addItems(queries.categoryNames());
    // findText gives -1 when the old choice is gone, and std::max turns that into 0, the blank
    // "every category" entry. On the first fill the chosen text is empty and matches the blank
    // entry at 0.
    list->setCurrentIndex(std::max(0, list->findText(chosen)));
}

void QueryWindow::pickGoodsInto(QLineEdit* field) const
{
    // With no lookup set, or when the lookup returns nothing, the field keeps its text.
    const QString number = m_lookup ? m_lookup() : QString();
    if (!number.isEmpty())
        field->setText(number);
}

void QueryWindow::setPeriod(const QString& text)
{
    // Does nothing before addReportArea has created the label; the same holds for stampPrintTime
    // and setHeading.
    if (m_period)
        m_period->setText(text);
}

void QueryWindow::stampPrintTime()
{
    if (m_printTime)
        m_printTime->setText(QStringLiteral("打印时间：") + TextFormat::dateTimeText(Clock::now()));
}

void QueryWindow::setHeading(const QString& text)
{
    if (m_heading)
        m_heading->setText(text);
}

bool QueryWindow::runGuarded(const std::function<void()>& action)
{
    // The result tells the caller whether the action ran through; callers such as
    // querySalesRanking pass it on.
    return ErrorDisplay::run(this, action);
}
