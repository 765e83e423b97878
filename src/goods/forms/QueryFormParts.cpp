/*
 * Small factories for the date pickers, buttons and line edits that the query windows create, each
 * named through setObjectName from a Latin-1 name. Two overloads make a grid read-only with
 * single, whole-row selection. For a plain QTableView, fitColumns sizes the columns to their
 * content under a cap and repeats that whenever the model resets or gains rows. For a FooterGrid,
 * the grid's own column fitting is switched on instead.
 */
#include "goods/forms/QueryFormParts.h"

#include "common/Clock.h"
#include "common/forms/DateEdit.h"
#include "common/forms/FooterGrid.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace QueryFormParts {

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    // The starting date comes from Clock::today().
    auto* picker = new DateEdit(Clock::today(), parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    return picker;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

namespace {

void selectWholeRows(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

void readOnlyRows(QTableView* view)
{
    selectWholeRows(view);
    fitColumns(view);
}

void fitColumns(QTableView* view)
{
    QAbstractItemModel* model = view->model();
    // Without a model nothing is connected, so the columns of a model set later are not refitted
    // by this call.
    if (!model)
        return;
    auto fit = [view] {
        // A long goods name must not push the figures out of sight.
        const int widest = std::max(160, view->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 28);
        view->resizeColumnsToContents();
        for (int c = 0; c < view->model()->columnCount(); ++c)
            view->setColumnWidth(c, std::min(view->columnWidth(c), widest));
    };
    // Both a reset and an insertion of rows refit the columns, using the view's model at that
    // moment.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, fit);
    fit();
}

void readOnlyRows(FooterGrid* grid)
{
    selectWholeRows(grid->view());
    // The footer grid fits its columns to their figures and to the footer's sums.
    grid->setColumnsFitContents(true);
}

} // namespace QueryFormParts
