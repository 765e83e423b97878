/*
 * Builds the two side-by-side editors for quantities: a plain table of model rows, and a size ×
 * colour grid view over a SizeColourGrid that reads the same rows. SizeColourView keeps the grid
 * it shows in m_grid, which setGrid must set before focusFirstCell or Enter navigation does
 * anything. Enter, whether pressed on a resting cell or while typing, moves to the next editable
 * cell in reading order. When no editable cell follows, passedLastCell is emitted so the window
 * can move on.
 */
#include "goods/forms/SizeColourView.h"

#include "goods/SizeColourGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>

// The view is parented to parent and shows rows without taking ownership of it. Editing starts on
// any key, a double click or the platform edit key.
QTableView* createModelRowsView(QWidget* parent, const char* name, QAbstractItemModel* rows)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(rows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only one column takes figures: Tab moves on to the next control, arrows between rows.
    view->setTabKeyNavigation(false);
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    // Beside the size × colour grid the rows have little room: model and colour as wide as
    // their names, the quantity takes the rest, so nothing hides behind a scroll bar.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// The grid reads columns 0, 1 and 2 of rows and is handed to gridView only after its source is
// set. Both widgets get stretch factor 1, so they share the layout's width equally.
QHBoxLayout* modelRowsBesideGrid(QTableView* rowsView, SizeColourView* gridView, SizeColourGrid* cells,
                                 QAbstractItemModel* rows)
{
    gridView->setObjectName(QStringLiteral("sizeColourGrid"));
    cells->setSource(rows, {0, 1, 2});
    gridView->setGrid(cells);
    auto* layout = new QHBoxLayout;
    layout->addWidget(rowsView, 1);
    layout->addWidget(gridView, 1);
    return layout;
}

SizeColourView::SizeColourView(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    // Grid columns share the full width; row heights follow their contents.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void SizeColourView::setGrid(SizeColourGrid* grid)
{
    m_grid = grid;
    setModel(grid);
}

// Scans row by row, left to right, and stops at the first cell whose flags allow editing. It
// returns false when no grid is set or no cell is editable, and then leaves the focus as it was.
bool SizeColourView::focusFirstCell()
{
    if (!m_grid)
        return false;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            const QModelIndex i = m_grid->index(r, c);
            if (m_grid->flags(i) & Qt::ItemIsEditable) {
                setCurrentIndex(i);
                setFocus();
                return true;
            }
        }
    }
    return false;
}

// Cells are numbered in reading order as row × columns + column. For example, with 3 columns and
// the cursor at (1, 2), from is 5 and the search starts at 6, which is (2, 0). With no current
// cell, from is -1, so the search starts at cell 0.
void SizeColourView::moveToNextCell()
{
    if (!m_grid)
        return;
    const QModelIndex at = currentIndex();
    const int columns = m_grid->columnCount();
    const int cells = m_grid->rowCount() * columns;
    const int from = at.isValid() ? at.row() * columns + at.column() : -1;
    for (int n = from + 1; n < cells; ++n) {
        const QModelIndex i = m_grid->index(n / columns, n % columns);
        if (m_grid->flags(i) & Qt::ItemIsEditable) {
            setCurrentIndex(i);
            return;
        }
    }
    // Reached only when no editable cell lies after the current one; the cursor stays where it is.
    Q_EMIT passedLastCell();
}

void SizeColourView::keyPressEvent(QKeyEvent* event)
{
    // This handles Enter only on a resting cell. While a cell is being edited, the editor takes
    // the key and closeEditor does the move.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveToNextCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void SizeColourView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in a cell being typed commits it (the delegate's SubmitModelCache) and moves on.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // The base class gets NoHint in place of SubmitModelCache, so it closes the editor without its
    // own handling of that hint. The next cell is then chosen by moveToNextCell alone.
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter)
        moveToNextCell();
}
