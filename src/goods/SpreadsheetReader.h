#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The cells of a workbook's active sheet as text, read the same way whatever the file
// format: .xlsx, .xls, or text (comma or tab separated; UTF-16 with a byte-order mark,
// else UTF-8 or GBK, decided for the whole file). The format is
// told by the file's first bytes, not its name.
//
// The used range runs from the first row and column to the last row and the last column
// that hold a non-empty cell; every row has exactly columnCount cells.
//
// Sheets are read as a stream: one pass measures the used range, a second hands out the
// rows one by one, so memory does not grow with the sheet. What a hostile file could blow
// up is capped (Limits) and refused with a message that names the cap.
struct Sheet
{
    int columnCount = 0;
    QList<QStringList> rows;
};

namespace SpreadsheetReader {

struct Limits
{
    static constexpr int MaxRows = 1000000;
    static constexpr int MaxColumns = 64;
    static constexpr qint64 MaxPartBytes = 256LL * 1024 * 1024; // uncompressed, per file part
    static constexpr int MaxSharedStrings = 16 * 1000 * 1000;
    static constexpr qint64 MaxLineBytes = 1024 * 1024; // one CSV line
    // One cell: goods fields are short. A longer cell is handed out cut to MaxCellChars + 1
    // characters (so the caller can refuse it), and is never held whole while reading.
    static constexpr int MaxCellChars = 4096;
};

struct Failure
{
    enum class Kind { None, CannotOpen, Empty, NotSpreadsheet, Damaged, OverLimit, BadEncoding };
    Kind kind = Kind::None;
    QString text; // for the user, in Chinese
};

// Progress of a pass: rows seen so far; false stops the reading (Stopped).
using Progress = std::function<bool(int rows)>;
// The used range is known: false stops before the first row.
using ShapeHandler = std::function<bool(int columnCount, int rowCount)>;
// One row of the used range (index from 0); false stops the reading.
using RowHandler = std::function<bool(int row, const QStringList& cells)>;

enum class Outcome { Done, Stopped, Failed };

// Measures the used range, then hands out its rows in order. On Failed, *failure says why.
Outcome stream(const QString& path, const ShapeHandler& onShape, const RowHandler& onRow, Failure* failure,
               const Progress& measuring = {});

// The whole sheet in memory, for small files and tests. False (and error set) when the
// file cannot be read.
bool read(const QString& path, Sheet* sheet, QString* error = nullptr);

// A number cell as a spreadsheet shows it in the general format: 12.5, 100, 0.
QString numberText(double value);

// The texts of the caps, shared with the windows and tests.
QString overRangeText();           // more rows or columns than the import takes
QString overSizeText();            // a part unpacks to more than MaxPartBytes
QString badEncodingText(int line); // a text file neither UTF-8 nor GBK: its first line that is not
QString cannotOpenText();          // the file cannot be opened at all
QString emptyText();               // nothing in the file or its sheet
QString damagedText();             // a workbook whose package or records are broken
QString notSpreadsheetText();      // some other kind of file

} // namespace SpreadsheetReader
