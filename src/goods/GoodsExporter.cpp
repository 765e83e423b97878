/*
 * Writes every goods row to a spreadsheet file, as CSV or xlsx depending on the path's suffix.
 * readGoods reads all rows once, in goods-number order, into records of six texts and three
 * numbers. writeCsv or writeXlsx writes those records to a temporary file beside the target, and
 * exportFile renames that file over the target only after the write succeeded. The xlsx branch
 * builds its package by hand: four fixed XML parts plus the worksheet from sheetXml, each stored
 * through addEntry. Writers report failure as false, which exportFile turns into a UserError
 * naming the file.
 */
#include "goods/GoodsExporter.h"

#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "common/UserError.h"
#include "data/Sql.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The text order here is the order readGoods selects the columns and the order both writers emit
// cells, so the three must change together.
struct GoodsRow
{
    QString texts[6];  // category, number, name, barcode, size, unit
    double numbers[3]; // quantity, retail price, purchase price
};

// Category and unit each join through a subquery picking the lowest rowid with the matching
// number, so a dictionary number that repeats still gives one joined row and never duplicates a
// goods; with no match, COALESCE keeps the name stored on the goods itself.
QList<GoodsRow> readGoods(const QSqlDatabase& db)
{
    // The dictionaries' current names, since the import looks categories and units up by name.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT COALESCE(F.LM, A.LBMC), A.BH, A.MC, A.TXM, A.GG, "
                                               "COALESCE(D.MC, A.DWMC), A.KC, A.LSJ, A.JHJ FROM SP_INFO A "
                                               "LEFT JOIN SPFL_TAB F ON F.rowid = (SELECT MIN(rowid) FROM SPFL_TAB "
                                               "WHERE BH = A.LBBH) "
                                               "LEFT JOIN DW_TAB D ON D.rowid = (SELECT MIN(rowid) FROM DW_TAB "
                                               "WHERE BH = A.DWBH) ORDER BY A.BH"));
    QList<GoodsRow> rows;
    while (q.next()) {
        GoodsRow row;
        for (int i = 0; i < 6; ++i)
            row.texts[i] = q.value(i).toString();
        // Columns 6 to 8 of the result are quantity, retail and purchase price; a read that yields
        // no value is written as 0 instead of stopping the export.
        for (int i = 0; i < 3; ++i)
            row.numbers[i] = StoredNumber::read(q.value(6 + i), 0.0).value_or(0);
        rows << row;
    }
    return rows;
}

// Zero-based index to a single column letter: 0 gives "A", 8 gives "I", enough for the nine
// columns written.
QString columnName(int column)
{
    return QString(QChar(QLatin1Char(char('A' + column))));
}

// Every goods becomes a row numbered from 1 with cells A to I; texts are written as inline
// strings, so the package needs no shared-strings part, and numbers as plain values.
QByteArray sheetXml(const QList<GoodsRow>& rows)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("worksheet"));
    xml.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
    xml.writeStartElement(QStringLiteral("sheetData"));
    for (int r = 0; r < rows.size(); ++r) {
        const QString rowNo = QString::number(r + 1);
        xml.writeStartElement(QStringLiteral("row"));
        xml.writeAttribute(QStringLiteral("r"), rowNo);
        for (int c = 0; c < 9; ++c) {
            xml.writeStartElement(QStringLiteral("c"));
            xml.writeAttribute(QStringLiteral("r"), columnName(c) + rowNo);
            if (c < 6) {
                xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                xml.writeStartElement(QStringLiteral("is"));
                xml.writeStartElement(QStringLiteral("t"));
                // Keeps leading and trailing spaces of a name or barcode when the sheet is read
                // back.
                xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                xml.writeCharacters(rows.at(r).texts[c]);
                xml.writeEndElement();
                xml.writeEndElement();
            } else {
                // Up to 15 significant digits with no trailing zeros: 12.5 is written "12.5", 3 is
                // written "3".
                xml.writeTextElement(QStringLiteral("v"), QString::number(rows.at(r).numbers[c - 6], 'g', 15));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// True only when the entry opens, every byte is written and no zip error is left after close, so
// an error raised while closing the entry also counts as failure.
bool addEntry(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.getZipError() == ZIP_OK;
}

// The && chain stops at the first entry that fails; the zip is still closed, and its error is
// checked after closing so a failure while finishing the archive is caught too.
bool writeXlsx(const QString& path, const QList<GoodsRow>& rows)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const QByteArray contentTypes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "</Types>";
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets><sheet name=\"商品\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray workbookRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    const bool ok = addEntry(zip, QStringLiteral("[Content_Types].xml"), contentTypes) &&
                    addEntry(zip, QStringLiteral("_rels/.rels"), rootRels) &&
                    addEntry(zip, QStringLiteral("xl/workbook.xml"), workbook) &&
                    addEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels) &&
                    addEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows));
    zip.close();
    return ok && zip.getZipError() == ZIP_OK;
}

// Quotes only when needed; inner quotes are doubled, so a"b,c becomes "a""b,c".
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One CRLF-ended line per goods and no heading row, numbers formatted by TextFormat::amountText;
// the whole file is built in memory and needs a full write, a good flush and no error after close.
bool writeCsv(const QString& path, const QList<GoodsRow>& rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes("\xEF\xBB\xBF"); // spreadsheet programs read UTF-8 only after this mark
    for (const GoodsRow& row : rows) {
        QStringList fields;
        for (const QString& text : row.texts)
            fields << csvField(text);
        for (double n : row.numbers)
            fields << TextFormat::amountText(n);
        bytes += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return ok && file.error() == QFile::NoError;
}

} // namespace

namespace GoodsExporter {

// Rows are read before any file is touched, so a database failure leaves the target alone. The
// temporary name adds the process id, e.g. goods.xlsx.tmp4242, and a leftover file of that name is
// removed first. The suffix test ignores case: "LIST.CSV" writes CSV, while any other suffix or
// none writes xlsx.
int exportFile(const QString& path, const QSqlDatabase& db)
{
    if (path.trimmed().isEmpty())
        throw UserError(QStringLiteral("请选择导出的文件"));
    const QList<GoodsRow> rows = readGoods(db);
    const QString temporary = path + QStringLiteral(".tmp%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temporary);
    const bool csv = QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    const bool written = csv ? writeCsv(temporary, rows) : writeXlsx(temporary, rows);
    if (!written) {
        QFile::remove(temporary);
        throw UserError(QStringLiteral("无法写入文件：%1").arg(path));
    }
    // The file under its name is either the old one or the complete new one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        // The reason is taken straight after the failed rename, before QFile::remove can change
        // errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        throw UserError(QStringLiteral("无法写入文件：%1\n%2").arg(path, reason));
    }
    return static_cast<int>(rows.size());
}

} // namespace GoodsExporter
