/*
 * Reads the first worksheet of an .xls workbook through the FreeXL library and hands each
 * non-empty cell to a visitor as text. open must succeed before scan: it checks the file size,
 * opens the library handle, selects sheet 0 and records its row and column counts, which scan then
 * walks row by row. The destructor closes the handle.
 */
#include "goods/SpreadsheetSources.h"

#include "common/TextFormat.h"

#include <QFile>
#include <freexl.h>

namespace SpreadsheetReader {

namespace {

// ---- .xls --------------------------------------------------------------------------

class XlsSource : public CellSource
{
public:
    // The path is kept in the local 8-bit file-name encoding because freexl_open takes a C string;
    // open decodes it back for the size check.
    explicit XlsSource(const QString& path) : m_path(QFile::encodeName(path)) {}
    ~XlsSource() override
    {
        // Closed whenever freexl_open left a handle, also when a later step of open failed.
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open(Failure* failure, const Progress&) override
    {
        // Checked before the library parses anything, so an oversized file is refused without
        // being read.
        if (QFile(QFile::decodeName(m_path)).size() > Limits::MaxPartBytes) {
            fail(failure, Failure::Kind::OverLimit, overSizeText());
            return false;
        }
        // The format itself stops at 65,536 rows and 256 columns, and the library refuses a
        // sheet that claims more, so only the file size needs a cap here.
        if (freexl_open(m_path.constData(), &m_handle) != FREEXL_OK) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        if (freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK ||
            freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        return true;
    }

    Outcome scan(const CellVisitor& visit, Failure*) override
    {
        for (unsigned int r = 0; r < m_rows; ++r) {
            for (unsigned short c = 0; c < m_columns; ++c) {
                FreeXL_CellValue cell;
                // A cell the library cannot read is skipped instead of failing the whole sheet.
                if (freexl_get_cell_value(m_handle, r, c, &cell) != FREEXL_OK)
                    continue;
                QString text;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = numberText(cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // For the date and time types the value is read from the text member, as for the
                // text types.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(cell.value.text_value);
                    capCell(&text);
                    break;
                // Blank and other cell types leave text empty, so no visit happens for them.
                default:
                    break;
                }
                // A false return from the visitor stops the walk; the int cast is safe because the
                // format holds at most 65,536 rows.
                if (!text.isEmpty() && !visit(static_cast<int>(r), c, text))
                    return Outcome::Stopped;
            }
        }
        return Outcome::Done;
    }

private:
    QByteArray m_path;
    const void* m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
};

} // namespace

std::unique_ptr<CellSource> xlsSource(const QString& path)
{
    return std::make_unique<XlsSource>(path);
}

} // namespace SpreadsheetReader
