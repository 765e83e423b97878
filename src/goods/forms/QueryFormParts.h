#pragma once

#include <QString>

class FooterGrid;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

// Pieces the slip and stocktaking windows share.
namespace QueryFormParts {

QDateEdit* datePicker(QWidget* parent, const char* name);                    // today, shown as 2009-7-15
QPushButton* button(QWidget* parent, const char* name, const char* caption); // takes no Enter
QLineEdit* edit(QWidget* parent, const char* name);
// A read-only grid that selects whole rows, its columns fitted to what they show.
void readOnlyRows(QTableView* view);
// Columns as wide as their heading and figures (within a limit), again whenever the rows
// change, so that a narrow window still shows every column; the last one takes what is left.
void fitColumns(QTableView* view);
void readOnlyRows(FooterGrid* grid);

} // namespace QueryFormParts
