/*
 * Entry point of spreadsheet reading. sourceFor picks a CellSource from the file's first bytes,
 * and stream opens it and scans it twice. The first scan finds the used range and enforces the row
 * and column caps. The second hands out every row of that range, padded to columnCount cells. read
 * collects those rows into a Sheet, and the *Text functions hold the user messages.
 */
#include "goods/SpreadsheetReader.h"

#include "common/TextFormat.h"
#include "goods/SpreadsheetSources.h"

#include <QFile>
#include <memory>

namespace SpreadsheetReader {

QString overRangeText()
{
    return QStringLiteral("表格超出可导入的范围：最多%1行、%2列").arg(Limits::MaxRows).arg(Limits::MaxColumns);
}

QString overSizeText()
{
    // With the 256 MB cap this reads "256MB".
    return QStringLiteral("文件内容解压后超过%1MB，不能导入").arg(Limits::MaxPartBytes / (1024 * 1024));
}

QString badEncodingText(int line)
{
    return QStringLiteral("文件第%1行的文字编码既不是UTF-8也不是GBK，请将文件另存为UTF-8或GBK编码后再导入").arg(line);
}

QString cannotOpenText()
{
    return QStringLiteral("无法打开文件，请确认文件存在且没有被其他程序占用");
}

QString emptyText()
{
    return QStringLiteral("文件是空的，没有可导入的内容");
}

QString damagedText()
{
    return QStringLiteral("文件已损坏，无法读取，请用Excel打开并另存后再导入");
}

QString notSpreadsheetText()
{
    return QStringLiteral("所选文件不是Excel表格或CSV文本表格，不能导入");
}

QString numberText(double value)
{
    return TextFormat::amountText(value);
}

namespace {
std::unique_ptr<CellSource> sourceFor(const QString& path, Failure* failure)
{
    QFile file(path);
    // An empty path is reported the same way as a file that cannot be opened.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        fail(failure, Failure::Kind::CannotOpen, cannotOpenText());
        return nullptr;
    }
    if (file.size() == 0) {
        fail(failure, Failure::Kind::Empty, emptyText());
        return nullptr;
    }
    // The first bytes decide the format: a ZIP local header means .xlsx, the compound-document
    // signature means .xls, and anything else is read as text, whatever the file name says.
    const QByteArray head = file.peek(8);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        return xlsxSource(path);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return xlsSource(path);
    return textSource(path);
}

} // namespace

Outcome stream(const QString& path, const ShapeHandler& onShape, const RowHandler& onRow, Failure* failure,
               const Progress& measuring)
{
    Failure local;
    // A caller may pass no Failure. It is reset, so a kind left over from an earlier call cannot
    // make this call look failed.
    Failure* f = failure ? failure : &local;
    *f = Failure();
    std::unique_ptr<CellSource> source = sourceFor(path, f);
    if (!source)
        return Outcome::Failed;
    // open returning false with kind None means the progress callback asked to stop.
    if (!source->open(f, measuring)) {
        if (f->kind == Failure::Kind::None)
            return Outcome::Stopped;
        return Outcome::Failed;
    }

    // First pass: the used range, and the caps.
    int lastRow = -1;
    int columnCount = 0;
    int lastReported = -1;
    bool overRange = false;
    Outcome outcome = source->scan(
        [&](int row, int column, const QString&) {
            // The first cell past either cap aborts the scan. Row index 1000000, the 1,000,001st
            // row, is already over.
            if (row >= Limits::MaxRows || column >= Limits::MaxColumns) {
                overRange = true;
                return false;
            }
            lastRow = std::max(lastRow, row);
            columnCount = std::max(columnCount, column + 1);
            // Progress is reported at most once per 1000 rows, and a false return stops the scan.
            if (measuring && row >= lastReported + 1000) {
                lastReported = row;
                return measuring(row);
            }
            return true;
        },
        f);
    if (overRange) {
        fail(f, Failure::Kind::OverLimit, overRangeText());
        return Outcome::Failed;
    }
    if (outcome != Outcome::Done)
        return outcome;
    // A source with no non-empty cell is reported as empty rather than as a zero-row sheet.
    if (lastRow < 0) {
        fail(f, Failure::Kind::Empty, emptyText());
        return Outcome::Failed;
    }
    // The row count includes any leading blank rows, because the range starts at row 0.
    if (onShape && !onShape(columnCount, lastRow + 1))
        return Outcome::Stopped;

    // Second pass: the rows in order, blank rows inside the range included.
    int next = 0; // the row being gathered
    QStringList cells;
    auto blankRow = [&]() {
        cells.clear();
        for (int c = 0; c < columnCount; ++c)
            cells << QString();
    };
    blankRow();
    bool stopped = false;
    outcome = source->scan(
        [&](int row, int column, const QString& text) {
            // Cells must arrive in non-decreasing row order and within the measured range.
            if (row < next || row > lastRow || column >= columnCount) {
                // Rows out of order, or a file changed between the passes.
                fail(f, Failure::Kind::Damaged, QStringLiteral("文件内容的行顺序有误，无法读取"));
                return false;
            }
            // Every row before the incoming cell's row is handed out first. With cells only in
            // rows 0 and 3, rows 0, 1 and 2 go out when row 3's first cell arrives, with rows 1
            // and 2 blank.
            while (next < row) {
                if (!onRow(next, cells)) {
                    stopped = true;
                    return false;
                }
                ++next;
                blankRow();
            }
            cells[column] = text;
            return true;
        },
        f);
    // The failure is checked first, because a visitor that sets it also returns false and ends the
    // scan.
    if (f->kind != Failure::Kind::None)
        return Outcome::Failed;
    if (stopped)
        return Outcome::Stopped;
    if (outcome != Outcome::Done)
        return outcome;
    // The row still being gathered, normally lastRow, is handed out here.
    while (next <= lastRow) {
        if (!onRow(next, cells))
            return Outcome::Stopped;
        ++next;
        blankRow();
    }
    return Outcome::Done;
}

bool read(const QString& path, Sheet* sheet, QString* error)
{
    // The sheet is cleared first, so after a failure it holds no rows from an earlier read.
    sheet->rows.clear();
    sheet->columnCount = 0;
    Failure failure;
    const Outcome outcome = stream(
        path,
        [&](int columns, int) {
            sheet->columnCount = columns;
            return true;
        },
        [&](int, const QStringList& cells) {
            sheet->rows.append(cells);
            return true;
        },
        &failure);
    if (outcome == Outcome::Failed && error)
        *error = failure.text;
    // True only on Done. error is set only for Failed, not for Stopped.
    return outcome == Outcome::Done;
}

} // namespace SpreadsheetReader
