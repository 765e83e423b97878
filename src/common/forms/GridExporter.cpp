/*
 * Turns an item model into a file: comma-separated text, or a one-sheet workbook built as a zip of
 * fixed XML parts plus a sheet generated from the model. Both formats write the header captions
 * first, then read every cell the same way: the edit-role value when it is a number, otherwise the
 * displayed text. The workbook also asks each column's header whether it holds dates and writes
 * those cells as serial numbers under a date style. exportWithDialog asks for a path, and write
 * picks the format by its suffix.
 */
#include "common/forms/GridExporter.h"

#include "common/ColumnRoles.h"
#include "common/TextFormat.h"
#include "common/forms/FileChooser.h"
#include "common/forms/MessageBox.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// True only for the integer and floating types; a numeric string, a bool or a date counts as text
// and is written as shown.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The value a cell holds: the number behind a number, else the text shown.
QVariant cell(const QAbstractItemModel& model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    // The edit role is asked first so that an amount keeps its full value rather than its
    // formatted text; a non-number, a null value included, falls back to what the grid displays.
    const QVariant raw = model.data(index, Qt::EditRole);
    if (isNumber(raw))
        return raw;
    return model.data(index, Qt::DisplayRole).toString();
}

// A date column's cell as a moment: null when empty or not a date.
QDateTime dateCell(const QAbstractItemModel& model, int row, int column, bool* withTime)
{
    // A model that keeps a QDate or QDateTime in the edit role gives it unchanged; a string is
    // parsed by TextFormat::fromIsoDateTime, and the caller treats an invalid result as not a
    // date.
    const QVariant raw = model.data(model.index(row, column), Qt::EditRole);
    QDateTime moment;
    *withTime = true;
    if (raw.typeId() == QMetaType::QDate) {
        // A plain date becomes midnight of that day and is flagged as without time, which selects
        // the date-only style.
        moment = raw.toDate().startOfDay();
        *withTime = false;
    } else if (raw.typeId() == QMetaType::QDateTime) {
        moment = raw.toDateTime();
    } else {
        const QString text = raw.toString().trimmed();
        // For text, anything longer than ten characters, the length of a bare year-month-day, is
        // taken to carry a time; a trimmed text of exactly ten characters is styled as a date
        // alone.
        moment = TextFormat::fromIsoDateTime(text);
        *withTime = text.size() > 10;
    }
    return moment;
}

bool isDateColumn(const QAbstractItemModel& model, int column)
{
    // A column counts as a date column only when its header answers true for
    // ColumnRoles::DateTimeRole; every other column is exported as a number or text.
    return model.headerData(column, Qt::Horizontal, ColumnRoles::DateTimeRole).toBool();
}

// Days since the sheet's epoch (30 December 1899), the time of day as the fraction.
double serialDate(const QDateTime& moment)
{
    static const QDate epoch(1899, 12, 30);
    // Whole days from the epoch plus the day's milliseconds over the 86,400,000 in a day: a moment
    // at 6:00 two days after the epoch gives 2 + 0.25 = 2.25. Only the date and the time of day
    // are used, not the time zone.
    return double(epoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

QString csvField(const QString& text)
{
    // A field stays bare unless it holds a comma, a quote or a line break; then it is wrapped in
    // quotes and each inner quote is doubled, so a"b,c becomes "a""b,c".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString columnName(int column)
{
    QString name;
    // Bijective base 26 on column + 1: column 0 gives A; column 25 gives Z (26 → 'A'+25, then
    // 25/26 = 0); column 26 gives AA (27 → 'A', then 26/26 = 1 → 'A').
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(QLatin1Char('A').unicode() + (c - 1) % 26));
    return name;
}

QString xmlText(const QString& text)
{
    // Escaping comes first so that &, <, > and quotes cannot break the element; the loop then
    // blanks every other control character, carriage return included, while tab and line feed
    // stay.
    QString out = text.toHtmlEscaped();
    // Control characters are not allowed in the sheet's XML.
    for (QChar& ch : out) {
        if (ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    }
    return out;
}

QByteArray sheetXml(const QAbstractItemModel& model)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    // Date flags are read once per column here and reused for every row below; widths gets a <col>
    // entry only for date columns, and <cols> is written only when at least one exists.
    QVector<bool> dateColumns(model.columnCount());
    QString widths;
    for (int c = 0; c < model.columnCount(); ++c) {
        dateColumns[c] = isDateColumn(model, c);
        // Wide enough that a date-time shows whole rather than as "####".
        if (dateColumns[c])
            widths += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"19\" customWidth=\"1\"/>").arg(c + 1);
    }
    if (!widths.isEmpty())
        xml += QStringLiteral("<cols>") + widths + QStringLiteral("</cols>");
    xml += QStringLiteral("<sheetData>");
    // Strings are stored inline in each cell, so the package needs only the fixed parts listed in
    // writeXlsx; xml:space="preserve" keeps leading and trailing blanks.
    auto textCell = [](const QString& ref, const QString& text) {
        return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
            .arg(ref, xmlText(text));
    };
    // Row 1 holds the header captions as text, so model row r becomes sheet row r + 2.
    xml += QStringLiteral("<row r=\"1\">");
    for (int c = 0; c < model.columnCount(); ++c)
        xml += textCell(columnName(c) + QLatin1Char('1'), model.headerData(c, Qt::Horizontal).toString());
    xml += QStringLiteral("</row>");
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString rowNumber = QString::number(r + 2);
        xml += QStringLiteral("<row r=\"%1\">").arg(rowNumber);
        for (int c = 0; c < model.columnCount(); ++c) {
            const QString ref = columnName(c) + rowNumber;
            if (dateColumns[c]) {
                bool withTime = true;
                const QDateTime moment = dateCell(model, r, c, &withTime);
                // Only a valid moment is written as a date: style 1 (date and time) or 2 (date
                // alone) are indexes into cellXfs in styles.xml. An empty or unparsable cell in a
                // date column falls through and is written as a number or text like any other.
                if (moment.isValid()) {
                    xml += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
                               .arg(ref, withTime ? QStringLiteral("1") : QStringLiteral("2"),
                                    QString::number(serialDate(moment), 'g', 15));
                    continue;
                }
            }
            const QVariant v = cell(model, r, c);
            // Numbers keep 15 significant digits; an empty text writes no <c> at all, so the cell
            // stays blank rather than holding an empty string.
            if (isNumber(v))
                xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, QString::number(v.toDouble(), 'g', 15));
            else if (!v.toString().isEmpty())
                xml += textCell(ref, v.toString());
        }
        xml += QStringLiteral("</row>");
    }
    xml += QStringLiteral("</sheetData></worksheet>");
    return xml.toUtf8();
}

void setError(QString* error, const QString& text)
{
    // A null error pointer lets callers ignore the message.
    if (error)
        *error = text;
}

} // namespace

namespace GridExporter {

bool writeCsv(const QAbstractItemModel& model, const QString& path, QString* error)
{
    // QSaveFile writes aside and replaces path only on commit, so a failure partway leaves any
    // file already at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    QStringList lines;
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
        header << csvField(model.headerData(c, Qt::Horizontal).toString());
    lines << header.join(QLatin1Char(','));
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QVariant v = cell(model, r, c);
            // Unlike the workbook, the text file has no date handling: a date column is written as
            // its number or its displayed text.
            fields << (isNumber(v) ? QString::number(v.toDouble(), 'g', 15) : csvField(v.toString()));
        }
        lines << fields.join(QLatin1Char(','));
    }
    // A byte-order mark, so spreadsheet programs read the Chinese as UTF-8.
    file.write("\xEF\xBB\xBF");
    // Records are joined with CRLF and the last one is ended too, so a model with no rows still
    // gives one header line and a line break.
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    if (!file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool writeXlsx(const QAbstractItemModel& model, const QString& path, QString* error)
{
    // The workbook is built at path.part and moved over path only when complete; any .part left by
    // an earlier run is removed first.
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    {
        QuaZip zip(temp);
        if (!zip.open(QuaZip::mdCreate)) {
            setError(error, QStringLiteral("无法创建文件"));
            return false;
        }
        // Each pair is an entry name and its bytes; only the sheet is generated, while the fixed
        // parts refer to each other by the names and ids given here (in the workbook's
        // relationships, rId1 is the sheet and rId2 the styles).
        const QList<QPair<QString, QByteArray>> parts = {
            {QStringLiteral("[Content_Types].xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "</Types>"},
            {QStringLiteral("_rels/.rels"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
             "Target=\"xl/workbook.xml\"/></Relationships>"},
            {QStringLiteral("xl/workbook.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {QStringLiteral("xl/_rels/workbook.xml.rels"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
             "Target=\"styles.xml\"/></Relationships>"},
            // Cell style 1 shows a date and time, style 2 a date, as the shop writes them.
            {QStringLiteral("xl/styles.xml"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
             "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
             "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-m-d h:mm:ss\"/>"
             "<numFmt numFmtId=\"165\" formatCode=\"yyyy-m-d\"/></numFmts>"
             "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
             "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
             "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
             "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
             "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
             "</cellXfs>"
             "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
             "</styleSheet>"},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(model)},
        };
        for (const auto& part : parts) {
            QuaZipFile file(&zip);
            // Each entry gets its own QuaZipFile; a failed open or a negative write count stops
            // the export with the generic write message.
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first)) || file.write(part.second) < 0) {
                setError(error, QStringLiteral("无法写入文件"));
                return false;
            }
            file.close();
        }
        zip.close();
        // Errors that surface only when the archive is finished at close are caught here.
        if (zip.getZipError() != 0) {
            setError(error, QStringLiteral("无法写入文件"));
            return false;
        }
    }
    // QFile::rename does not replace an existing file, so the old one is removed first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        setError(error, QStringLiteral("无法写入文件"));
        return false;
    }
    return true;
}

bool write(const QAbstractItemModel& model, const QString& path, QString* error)
{
    // Only the .xlsx suffix, in any letter case, selects the workbook; every other path, .csv or
    // not, gets comma-separated text.
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return writeXlsx(model, path, error);
    return writeCsv(model, path, error);
}

void exportWithDialog(QWidget* parent, const QAbstractItemModel& model, const QString& suggestedName)
{
    QString selectedFilter;
    // The proposed name always ends in .xlsx, which makes the workbook the default choice.
    QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("导出"), FileChooser::startPath(suggestedName + QStringLiteral(".xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"), &selectedFilter);
    if (path.isEmpty())
        return;
    // A typed name without a known suffix gets the suffix of the chosen filter, so report becomes
    // report.csv under the CSV filter, and report.txt becomes report.txt.xlsx under the workbook
    // filter.
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += selectedFilter.contains(QStringLiteral("csv")) ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    QString error;
    // The message box is the only report of a failure; a cancelled dialog has already returned
    // above without one.
    if (!write(model, path, &error))
        MessageBox::info(parent, QStringLiteral("导出失败：") + error);
}

} // namespace GridExporter
