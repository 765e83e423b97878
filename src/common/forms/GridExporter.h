#pragma once

#include <QString>

class QAbstractItemModel;
class QWidget;

// Writes a grid as a spreadsheet: the header row, then every row as shown, numbers as
// numbers; in a workbook the columns a model marks as dates (ColumnRoles::DateTimeRole)
// are real dates with a date format, so they sort and filter as dates. ".xlsx" gives a
// workbook, anything else UTF-8 comma-separated text.
namespace GridExporter {

// False with a message in *error when the file cannot be written.
bool write(const QAbstractItemModel& model, const QString& path, QString* error = nullptr);
bool writeCsv(const QAbstractItemModel& model, const QString& path, QString* error = nullptr);
bool writeXlsx(const QAbstractItemModel& model, const QString& path, QString* error = nullptr);

// Asks where to save (.xlsx or .csv) and writes; a failure is shown as "提示".
void exportWithDialog(QWidget* parent, const QAbstractItemModel& model, const QString& suggestedName);

} // namespace GridExporter
