/*
 * Builds spreadsheet files on disk for the tests: small .xlsx packages written entry by entry into
 * a zip through QuaZip, CSV text in UTF-8 or GB18030, and raw bytes. writeXlsx first renders every
 * sheet's XML in memory. While doing so it collects texts that are neither numbers nor '#'-marked
 * into one shared-string list, and the cells refer to that list by index. It then writes the
 * workbook, its relationships, the shared strings and the sheets. writeRawXlsx wraps its fixed
 * sheet bytes in a callback and hands off to writeStreamedXlsx, which streams the sheet body and
 * the optional shared strings straight into their zip entries, so large parts never sit whole in
 * memory.
 */
#include "SheetFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <iconv.h>

namespace SheetFiles {

namespace {

// Writes one named entry into the open zip. Success is judged from QuaZip's error state after
// close, not from the return value of write.
bool addEntry(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    file.write(bytes);
    file.close();
    return file.getZipError() == ZIP_OK;
}

// Turns a zero-based column index into spreadsheet letters (base 26 with no zero digit): 0 gives
// A, 25 gives Z, 26 gives AA. Trace for 27: c becomes 28, and (28-1)%26 = 1 prepends B. Then c =
// 27/26 = 1, and 0%26 prepends A, giving AB.
QString columnName(int c)
{
    QString name;
    for (++c; c > 0; c = (c - 1) / 26)
        name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

// Converts the text to GB18030 with a single iconv call into a fixed buffer, then trims the buffer
// to the bytes actually produced.
QByteArray toGbk(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // iconv_open takes the target encoding first and the source encoding second.
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    // A modifiable copy is needed, since iconv advances a char* through its input.
    QByteArray in = utf8;
    // Twice the input length plus slack leaves room for characters whose GB18030 form is longer
    // than their UTF-8 form.
    QByteArray out(in.size() * 2 + 16, '\0');
    char* ip = in.data();
    size_t il = in.size();
    char* op = out.data();
    size_t ol = out.size();
    iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // iconv lowers ol by each byte written, so out.size() - ol is the converted length.
    out.resize(out.size() - ol);
    return out;
}

} // namespace

// Each inner list is one sheet's rows. activeTab is written unchanged as the workbookView's
// activeTab attribute.
bool writeXlsx(const QString& path, const QList<QList<QStringList>>& sheets, int activeTab)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // Shared by all sheets and kept in first-seen order. A string cell stores its index into this
    // list.
    QStringList shared;
    QList<QByteArray> sheetXml;
    for (const auto& rows : sheets) {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        for (int r = 0; r < rows.size(); ++r) {
            xml += QStringLiteral("<row r=\"%1\">").arg(r + 1).toUtf8();
            for (int c = 0; c < rows.at(r).size(); ++c) {
                const QString text = rows.at(r).at(c);
                // Empty texts produce no <c> element at all, so each cell carries an explicit r
                // reference instead of relying on position.
                if (text.isEmpty())
                    continue;
                // For example, row 0 and column 2 give the reference C1... in fact C and 1, that
                // is "C1".
                const QString ref = columnName(c) + QString::number(r + 1);
                bool number = false;
                text.toDouble(&number);
                if (number) {
                    xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, text).toUtf8();
                } else if (text.startsWith('#')) {
                    xml += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                               .arg(ref, text.mid(1).toHtmlEscaped())
                               .toUtf8();
                } else {
                    // A linear search deduplicates: a repeated text reuses the index given at its
                    // first occurrence.
                    int i = shared.indexOf(text);
                    if (i < 0) {
                        i = shared.size();
                        shared << text;
                    }
                    xml += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(i).toUtf8();
                }
            }
            xml += "</row>";
        }
        xml += "</sheetData></worksheet>";
        sheetXml << xml;
    }

    QByteArray workbook =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships\"><bookViews><workbookView activeTab=\"%1\"/></bookViews>"
                       "<sheets>")
            .arg(activeTab)
            .toUtf8();
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // With three sheets, sheet1 gets rId4, sheet2 gets rId3 and sheet3 gets rId2, and rId1 is not
    // used. A reader has to follow r:id through the rels file to find each worksheet.
    for (int s = 0; s < sheets.size(); ++s) {
        // Relationship ids deliberately not in sheet order, as real packages have them.
        const QString id = QStringLiteral("rId%1").arg(sheets.size() - s + 1);
        // Sheet names Sheet1..n and the sheetId values follow the list order.
        workbook += QStringLiteral("<sheet name=\"Sheet%1\" sheetId=\"%1\" r:id=\"%2\"/>").arg(s + 1).arg(id).toUtf8();
        rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/worksheet\" Target=\"worksheets/sheet%2.xml\"/>")
                    .arg(id)
                    .arg(s + 1)
                    .toUtf8();
    }
    workbook += "</sheets></workbook>";
    rels += "</Relationships>";

    // Every shared text is HTML-escaped, and its position here matches the index that the sheets
    // store.
    QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString& s : shared)
        sst += "<si><t>" + s.toHtmlEscaped().toUtf8() + "</t></si>";
    sst += "</sst>";

    // The content-types part declares no types. The && chain stops at the first entry that fails
    // to write.
    bool ok = addEntry(zip, "[Content_Types].xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>") &&
              addEntry(zip, "xl/workbook.xml", workbook) && addEntry(zip, "xl/_rels/workbook.xml.rels", rels) &&
              addEntry(zip, "xl/sharedStrings.xml", sst);
    // Sheets are written as sheet1..n, matching the Target paths in the rels file.
    for (int s = 0; s < sheetXml.size(); ++s)
        ok = ok && addEntry(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1), sheetXml.at(s));
    // The zip is closed before its error is read, so a failure while finishing the archive is
    // counted too.
    zip.close();
    return ok && zip.getZipError() == ZIP_OK;
}

// A cell is quoted only when it holds a comma, a quote or LF, and inner quotes are doubled: a"b
// becomes "a""b". Rows end in CRLF.
bool writeCsv(const QString& path, const QList<QStringList>& rows, bool gbk)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        // The cell is taken by value so that replace edits a copy, not the caller's list.
        for (QString cell : row) {
            if (cell.contains(',') || cell.contains('"') || cell.contains('\n'))
                cell = '"' + cell.replace("\"", "\"\"") + '"';
            cells << cell;
        }
        text += cells.join(',') + "\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The whole text is encoded once at the end, as GB18030 when gbk is set and as UTF-8
    // otherwise.
    file.write(gbk ? toGbk(text) : text.toUtf8());
    return true;
}

// The lambda captures sheetData by reference. It is called only inside writeStreamedXlsx, before
// this function returns, and succeeds only if every byte was written.
bool writeRawXlsx(const QString& path, const QByteArray& sheetData,
                  const std::function<bool(QIODevice*)>& sharedStrings)
{
    return writeStreamedXlsx(
        path, [&](QIODevice* out) { return out->write(sheetData) == sheetData.size(); }, sharedStrings);
}

// Writes only xl/worksheets/sheet1.xml and, when given, xl/sharedStrings.xml. The callbacks write
// straight into the open zip entries and report their own success.
bool writeStreamedXlsx(const QString& path, const std::function<bool(QIODevice*)>& sheetData,
                       const std::function<bool(QIODevice*)>& sharedStrings)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    bool ok = true;
    {
        QuaZipFile file(&zip);
        // The opening tags, the callback's rows and the closing tags are chained, and the chain
        // stops at the first failure. For the fixed tags, write counts as success when it returns
        // a positive byte count.
        ok = file.open(QIODevice::WriteOnly, QuaZipNewInfo("xl/worksheets/sheet1.xml")) &&
             file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>") > 0 &&
             sheetData(&file) && file.write("</sheetData></worksheet>") > 0;
        file.close();
        ok = ok && file.getZipError() == ZIP_OK;
    }
    // An empty std::function tests false, so the shared-strings part is skipped when none was
    // given or when the sheet already failed.
    if (ok && sharedStrings) {
        QuaZipFile file(&zip);
        ok = file.open(QIODevice::WriteOnly, QuaZipNewInfo("xl/sharedStrings.xml")) && sharedStrings(&file);
        file.close();
        ok = ok && file.getZipError() == ZIP_OK;
    }
    zip.close();
    return ok && zip.getZipError() == ZIP_OK;
}

// Succeeds only if the file opens and every byte is written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace SheetFiles
