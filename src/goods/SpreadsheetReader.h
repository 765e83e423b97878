#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The cells of a workbook's active sheet as text, read the same way whatever the file
// format: .xlsx, .xls, or .csv (UTF-8, or GBK when the file is not valid UTF-8). The
// format is told by the file's first bytes, not its name.
//
// The used range runs from the first row and column to the last row and the last column
// that hold a non-empty cell; every row has exactly columnCount cells.
struct Sheet
{
    int columnCount = 0;
    QList<QStringList> rows;
};

namespace SpreadsheetReader {

// False (and error set) when the file cannot be opened or is not a readable workbook.
bool read(const QString& path, Sheet* sheet, QString* error = nullptr);

// The parts, for tests.
bool readXlsx(const QString& path, Sheet* sheet, QString* error);
bool readXls(const QString& path, Sheet* sheet, QString* error);
bool readCsv(const QByteArray& bytes, Sheet* sheet);

// A number cell as a spreadsheet shows it in the general format: 12.5, 100, 0.
QString numberText(double value);

} // namespace SpreadsheetReader
