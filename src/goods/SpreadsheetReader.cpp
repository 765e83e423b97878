#include "goods/SpreadsheetReader.h"

#include "common/TextFormat.h"

#include <QFile>
#include <QMap>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <freexl.h>
#include <iconv.h>

namespace SpreadsheetReader {

namespace {

using Cells = QMap<int, QMap<int, QString>>; // row -> column -> text, both from 0

void toSheet(const Cells& cells, Sheet* sheet)
{
    sheet->rows.clear();
    sheet->columnCount = 0;
    int lastRow = -1;
    for (auto r = cells.cbegin(); r != cells.cend(); ++r) {
        for (auto c = r->cbegin(); c != r->cend(); ++c) {
            if (c.value().isEmpty())
                continue;
            lastRow = std::max(lastRow, r.key());
            sheet->columnCount = std::max(sheet->columnCount, c.key() + 1);
        }
    }
    for (int r = 0; r <= lastRow; ++r) {
        QStringList row;
        const QMap<int, QString> line = cells.value(r);
        for (int c = 0; c < sheet->columnCount; ++c)
            row << line.value(c);
        sheet->rows.append(row);
    }
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// ---- .xlsx -------------------------------------------------------------------------

bool readEntry(QuaZip& zip, const QString& name, QByteArray* out)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return false;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *out = file.readAll();
    file.close();
    return file.getZipError() == UNZ_OK;
}

// The text of an <si> or <is> element: its <t> texts, rich-text runs included, phonetic
// hints (<rPh>) left out.
QString readStringItem(QXmlStreamReader& xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << readStringItem(xml);
    }
    return strings;
}

// "BC12" -> column 54 (from 0); -1 when the reference has no letters.
int columnOf(QStringView ref)
{
    int column = 0;
    int letters = 0;
    for (QChar ch : ref) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) {
            column = column * 26 + (ch.unicode() - 'A' + 1);
            ++letters;
        } else if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) {
            column = column * 26 + (ch.unicode() - 'a' + 1);
            ++letters;
        } else {
            break;
        }
    }
    return letters == 0 ? -1 : column - 1;
}

// Path of the active sheet inside the package, from the workbook's activeTab and its
// relationships; the first sheet when anything is missing.
QString activeSheetPath(QuaZip& zip)
{
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    QByteArray workbook;
    QByteArray rels;
    if (!readEntry(zip, QStringLiteral("xl/workbook.xml"), &workbook) ||
        !readEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &rels))
        return fallback;

    int activeTab = 0;
    QStringList sheetIds;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookView")) {
            const auto a = xml.attributes().value(QLatin1String("activeTab"));
            if (!a.isEmpty())
                activeTab = a.toInt();
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute& attr : xml.attributes()) {
                if (attr.name() == QLatin1String("id"))
                    id = attr.value().toString();
            }
            sheetIds << id;
        }
    }
    if (activeTab < 0 || activeTab >= sheetIds.size())
        return fallback;

    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
            r.attributes().value(QLatin1String("Id")) == sheetIds.at(activeTab)) {
            QString target = r.attributes().value(QLatin1String("Target")).toString();
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return fallback;
}

bool parseSheetXml(const QByteArray& bytes, const QStringList& shared, Cells* cells)
{
    QXmlStreamReader xml(bytes);
    int row = -1;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            nextColumn = 0;
        } else if (xml.name() == QLatin1String("c") && row >= 0) {
            const QXmlStreamAttributes attrs = xml.attributes();
            int column = columnOf(attrs.value(QLatin1String("r")));
            if (column < 0)
                column = nextColumn;
            nextColumn = column + 1;
            const QString type = attrs.value(QLatin1String("t")).toString();
            QString value;
            bool hasValue = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    value = readStringItem(xml);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("f")) {
                    xml.skipCurrentElement();
                }
            }
            if (!hasValue)
                continue;
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.toInt(&ok);
                text = ok && i >= 0 && i < shared.size() ? shared.at(i) : QString();
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                       type == QLatin1String("e")) {
                text = value;
            } else {
                bool ok = false;
                const double d = value.toDouble(&ok);
                text = ok ? numberText(d) : value;
            }
            (*cells)[row][column] = text;
        }
    }
    return !xml.hasError();
}

// ---- .csv --------------------------------------------------------------------------

QString gbkToUnicode(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    QByteArray out(in.size() * 3 + 16, Qt::Uninitialized);
    char* inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            // A byte that is not GBK either: keep a replacement character and go on.
            ++inPtr;
            --inLeft;
            if (outLeft >= 3) {
                memcpy(outPtr, "\xEF\xBF\xBD", 3);
                outPtr += 3;
                outLeft -= 3;
            }
        }
    }
    iconv_close(cd);
    out.resize(out.size() - static_cast<int>(outLeft));
    return QString::fromUtf8(out);
}

QString decodeText(const QByteArray& bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(body.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return gbkToUnicode(body);
}

} // namespace

QString numberText(double value)
{
    return TextFormat::amountText(value);
}

bool readCsv(const QByteArray& bytes, Sheet* sheet)
{
    const QString text = decodeText(bytes);
    Cells cells;
    int row = 0;
    int column = 0;
    QString field;
    bool quoted = false;
    bool any = false;
    auto endField = [&]() {
        if (!field.isEmpty())
            cells[row][column] = field;
        field.clear();
        ++column;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        any = true;
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            endField();
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            ++row;
            column = 0;
            any = false;
        } else {
            field += ch;
        }
    }
    if (any)
        endField();
    toSheet(cells, sheet);
    return true;
}

bool readXlsx(const QString& path, Sheet* sheet, QString* error)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        setError(error, QStringLiteral("not a zip package"));
        return false;
    }
    QByteArray sharedBytes;
    QStringList shared;
    if (readEntry(zip, QStringLiteral("xl/sharedStrings.xml"), &sharedBytes))
        shared = readSharedStrings(sharedBytes);
    QByteArray sheetBytes;
    if (!readEntry(zip, activeSheetPath(zip), &sheetBytes)) {
        setError(error, QStringLiteral("no worksheet in the workbook"));
        return false;
    }
    Cells cells;
    if (!parseSheetXml(sheetBytes, shared, &cells)) {
        setError(error, QStringLiteral("damaged worksheet"));
        return false;
    }
    toSheet(cells, sheet);
    return true;
}

bool readXls(const QString& path, Sheet* sheet, QString* error)
{
    const void* handle = nullptr;
    const QByteArray native = QFile::encodeName(path);
    const int rc = freexl_open(native.constData(), &handle);
    struct Closer
    {
        const void* h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    };
    const Closer closer{handle};
    if (rc != FREEXL_OK) {
        setError(error, QStringLiteral("not a readable .xls workbook (%1)").arg(rc));
        return false;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        setError(error, QStringLiteral("no worksheet in the workbook"));
        return false;
    }
    Cells cells;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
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
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(cell.value.text_value);
                break;
            default:
                break;
            }
            if (!text.isEmpty())
                cells[static_cast<int>(r)][c] = text;
        }
    }
    toSheet(cells, sheet);
    return true;
}

bool read(const QString& path, Sheet* sheet, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return false;
    }
    const QByteArray head = file.peek(8);
    if (head.startsWith("PK\x03\x04")) {
        file.close();
        return readXlsx(path, sheet, error);
    }
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        file.close();
        return readXls(path, sheet, error);
    }
    const QByteArray bytes = file.readAll();
    // Anything with NUL bytes is some binary file, not a text table.
    if (bytes.contains('\0')) {
        setError(error, QStringLiteral("not a workbook"));
        return false;
    }
    return readCsv(bytes, sheet);
}

} // namespace SpreadsheetReader
