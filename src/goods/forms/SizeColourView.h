#pragma once

#include <QTableView>

class SizeColourGrid;

// The row form of the quantities a size × colour grid shows: one row per model and colour,
// only the quantity editable. Both views edit the same rows, so each shows the other's
// typing at once.
QTableView* createModelRowsView(QWidget* parent, const char* name, QAbstractItemModel* rows);

class QHBoxLayout;
class SizeColourView;

// The model rows and, beside them, the size × colour grid over the same rows (model, colour
// and quantity in columns 0, 1 and 2), as the slip entry and the stocktake show them.
QHBoxLayout* modelRowsBesideGrid(QTableView* rowsView, SizeColourView* gridView, SizeColourGrid* cells,
                                 QAbstractItemModel* rows);

// The size × colour grid on screen. Arrows move between cells; Enter moves on to the next
// cell the user can type in (across, then down), also after typing; typing a figure
// replaces what the cell held.
class SizeColourView : public QTableView
{
    Q_OBJECT

public:
    explicit SizeColourView(QWidget* parent = nullptr);

    void setGrid(SizeColourGrid* grid);
    SizeColourGrid* grid() const { return m_grid; }
    // Puts the cursor on the first cell that takes a figure (nothing when there is none).
    bool focusFirstCell();

Q_SIGNALS:
    // Enter on the last cell: the window moves on to its next field.
    void passedLastCell();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveToNextCell();

    SizeColourGrid* m_grid = nullptr;
};
