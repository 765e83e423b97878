#include "goods/SpreadsheetReader.h"

#include "common/TextFormat.h"
#include "goods/CsvEncoding.h"

#include <QFile>
#include <QStringDecoder>
#include <QVector>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <freexl.h>
#include <memory>

namespace SpreadsheetReader {

QString overRangeText()
{
    return QStringLiteral("表格超出可导入的范围：最多%1行、%2列").arg(Limits::MaxRows).arg(Limits::MaxColumns);
}

QString overSizeText()
{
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

void fail(Failure* failure, Failure::Kind kind, const QString& text)
{
    if (failure) {
        failure->kind = kind;
        failure->text = text;
    }
}

// A cell past the cap, cut to one character more than the cap.
void capCell(QString* text)
{
    if (text->size() > Limits::MaxCellChars) {
        text->truncate(Limits::MaxCellChars);
        *text += QChar(0x2026);
    }
}

// Called with every non-empty cell in row order; false stops the scan.
using CellVisitor = std::function<bool(int row, int column, const QString& text)>;

// One format's cells. scan() may run twice over the same source.
class CellSource
{
public:
    virtual ~CellSource() = default;
    // False with failure->kind None when progress asked to stop.
    virtual bool open(Failure* failure, const Progress& progress) = 0;
    virtual Outcome scan(const CellVisitor& visit, Failure* failure) = 0;
};

// ---- .xlsx -------------------------------------------------------------------------

// Hands the bytes of a zip entry to the XML reader and stops at the cap, so a part that
// unpacks to gigabytes is refused after MaxPartBytes whatever its header claims.
class CappedDevice : public QIODevice
{
public:
    CappedDevice(QIODevice* inner, qint64 cap) : m_inner(inner), m_cap(cap) {}
    bool overflowed() const { return m_overflowed; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_read >= m_cap) {
            // One byte more tells a part of exactly the cap from a bigger one.
            char probe;
            if (m_inner->read(&probe, 1) > 0)
                m_overflowed = true;
            return -1;
        }
        const qint64 n = m_inner->read(data, std::min(maxSize, m_cap - m_read));
        if (n > 0)
            m_read += n;
        return n == 0 && m_inner->atEnd() ? -1 : n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* m_inner;
    qint64 m_cap;
    qint64 m_read = 0;
    bool m_overflowed = false;
};

// Cuts every text run between tags after MaxTextRunBytes and puts a mark (U+10FFFF, a
// character no spreadsheet writes) in place of the rest: the XML reader holds a whole text
// run in memory, so a cell of 250 MB would cost gigabytes before it could be refused. The
// cut falls on a character boundary outside an entity, so the XML stays well formed.
class LongTextCutter : public QIODevice
{
public:
    static constexpr qint64 MaxTextRunBytes = 4LL * Limits::MaxCellChars + 16;

    explicit LongTextCutter(QIODevice* inner) : m_inner(inner), m_chunk(64 * 1024, Qt::Uninitialized) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 written = 0;
        while (written == 0) {
            while (!m_pending.isEmpty() && written < maxSize) {
                data[written++] = m_pending.front();
                m_pending.remove(0, 1);
            }
            if (written >= maxSize)
                break;
            const qint64 n = m_inner->read(m_chunk.data(), std::min<qint64>(m_chunk.size(), maxSize - written));
            if (n <= 0)
                return written > 0 ? written : -1;
            for (qint64 i = 0; i < n; ++i)
                filter(m_chunk.at(i), data, &written, maxSize);
        }
        return written;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void put(char c, char* data, qint64* written, qint64 maxSize)
    {
        if (*written < maxSize && m_pending.isEmpty())
            data[(*written)++] = c;
        else
            m_pending.append(c);
    }

    void filter(char c, char* data, qint64* written, qint64 maxSize)
    {
        if (m_inTag) {
            put(c, data, written, maxSize);
            if (m_quote != 0) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else if (c == '>') {
                m_inTag = false;
                m_run = 0;
                m_inEntity = false;
                m_dropping = false;
            }
            return;
        }
        if (c == '<') {
            m_inTag = true;
            put(c, data, written, maxSize);
            return;
        }
        if (m_dropping)
            return;
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (m_run >= MaxTextRunBytes && !m_inEntity && !continuation) {
            m_dropping = true;
            for (char m : {'\xF4', '\x8F', '\xBF', '\xBF'})
                put(m, data, written, maxSize);
            return;
        }
        if (c == '&')
            m_inEntity = true;
        else if (c == ';')
            m_inEntity = false;
        ++m_run;
        put(c, data, written, maxSize);
    }

    QIODevice* m_inner;
    QByteArray m_chunk;
    QByteArray m_pending;
    qint64 m_run = 0;
    bool m_inTag = false;
    char m_quote = 0;
    bool m_inEntity = false;
    bool m_dropping = false;
};

// A text that went through LongTextCutter, cut to the cell cap; true when it was over it.
void capCutText(QString* text)
{
    static const QString mark = QString::fromUcs4(U"\U0010FFFF", 1);
    const qsizetype at = text->indexOf(mark);
    if (at >= 0) {
        text->truncate(std::min<qsizetype>(at, Limits::MaxCellChars));
        text->append(QString(Limits::MaxCellChars + 1 - text->size(), QChar(0x2026)));
        return;
    }
    capCell(text);
}

// The shared strings packed as UTF-8 in one buffer: a few bytes per string on top of the
// text itself, where a list of QStrings would cost several times the part's size.
class SharedStrings
{
public:
    void clear()
    {
        m_text.clear();
        m_ends.clear();
    }
    int size() const { return m_ends.size(); }
    void append(const QString& text)
    {
        m_text += text.toUtf8();
        m_ends.append(static_cast<quint32>(m_text.size()));
    }
    bool isEmpty(int i) const { return i < 0 || i >= size() || start(i) == m_ends.at(i); }
    QString at(int i) const
    {
        if (i < 0 || i >= size())
            return QString();
        return QString::fromUtf8(m_text.constData() + start(i), static_cast<int>(m_ends.at(i) - start(i)));
    }

private:
    quint32 start(int i) const { return i == 0 ? 0 : m_ends.at(i - 1); }
    QByteArray m_text;
    QVector<quint32> m_ends;
};

// Spreadsheet programs write characters that XML cannot hold (ESC, other controls) as
// _xHHHH_; they come back as the characters themselves, so the import can refuse them.
QString unescapeXString(QString text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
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
            else if (xml.name() == QLatin1String("t") && phonetic == 0 && text.size() <= Limits::MaxCellChars) {
                QString run = xml.readElementText();
                capCutText(&run);
                text += unescapeXString(run);
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    capCell(&text);
    return text;
}

// "BC12" -> column 54 (from 0); -1 when the reference has no letters, MaxColumns when it
// lies beyond the cap (a reference like ZZZZZZZZ1 would overflow otherwise).
int columnOf(QStringView ref)
{
    int column = 0;
    int letters = 0;
    for (QChar ch : ref) {
        const char16_t u = ch.unicode();
        int digit = 0;
        if (u >= 'A' && u <= 'Z')
            digit = u - 'A' + 1;
        else if (u >= 'a' && u <= 'z')
            digit = u - 'a' + 1;
        else
            break;
        if (++letters > 3)
            return Limits::MaxColumns;
        column = column * 26 + digit;
    }
    if (letters == 0)
        return -1;
    return std::min(column - 1, Limits::MaxColumns);
}

// A row number from the file, from 0; MaxRows when it is beyond the cap or not a number.
int rowOf(QStringView text)
{
    bool ok = false;
    const qlonglong r = text.toLongLong(&ok);
    if (!ok || r < 1 || r > Limits::MaxRows)
        return Limits::MaxRows;
    return static_cast<int>(r - 1);
}

class XlsxSource : public CellSource
{
public:
    explicit XlsxSource(const QString& path) : m_zip(path) {}

    bool open(Failure* failure, const Progress& progress) override
    {
        if (!m_zip.open(QuaZip::mdUnzip)) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        m_sheetPath = activeSheetPath(failure);
        if (failure && failure->kind != Failure::Kind::None)
            return false;
        if (m_zip.setCurrentFile(QStringLiteral("xl/sharedStrings.xml"), QuaZip::csInsensitive)) {
            if (!readSharedStrings(failure, progress))
                return false;
        }
        if (!m_zip.setCurrentFile(m_sheetPath, QuaZip::csInsensitive)) {
            fail(failure, Failure::Kind::NotSpreadsheet, notSpreadsheetText()); // a zip of something else
            return false;
        }
        return true;
    }

    Outcome scan(const CellVisitor& visit, Failure* failure) override
    {
        Outcome outcome = Outcome::Done;
        const bool read = readEntry(
            m_sheetPath,
            [&](QXmlStreamReader& xml) {
                outcome = scanSheet(xml, visit, failure);
                return outcome != Outcome::Failed;
            },
            failure);
        if (!read)
            return Outcome::Failed;
        return outcome;
    }

private:
    // Opens the entry, checks its declared size, and runs parse over a capped stream of it.
    bool readEntry(const QString& name, const std::function<bool(QXmlStreamReader&)>& parse, Failure* failure)
    {
        if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive)) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        QuaZipFileInfo64 info;
        if (m_zip.getCurrentFileInfo(&info) && info.uncompressedSize > static_cast<quint64>(Limits::MaxPartBytes)) {
            fail(failure, Failure::Kind::OverLimit, overSizeText());
            return false;
        }
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        CappedDevice capped(&file, Limits::MaxPartBytes);
        capped.open(QIODevice::ReadOnly);
        LongTextCutter cutter(&capped);
        cutter.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&cutter);
        const bool parsed = parse(xml);
        if (capped.overflowed()) {
            fail(failure, Failure::Kind::OverLimit, overSizeText());
            return false;
        }
        if (!parsed)
            return false;
        if (xml.hasError()) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        return true;
    }

    bool readSharedStrings(Failure* failure, const Progress& progress)
    {
        m_shared.clear();
        return readEntry(
            QStringLiteral("xl/sharedStrings.xml"),
            [&](QXmlStreamReader& xml) {
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                        if (m_shared.size() >= Limits::MaxSharedStrings) {
                            fail(failure, Failure::Kind::OverLimit,
                                 QStringLiteral("工作簿的文字超过%1条，不能导入").arg(Limits::MaxSharedStrings));
                            return false;
                        }
                        m_shared.append(readStringItem(xml));
                        // A large part takes a while: the caller's window keeps painting.
                        if (progress && m_shared.size() % 20000 == 0 && !progress(0))
                            return false;
                    }
                }
                return true;
            },
            failure);
    }

    // Path of the active sheet inside the package, from the workbook's activeTab and its
    // relationships; the first sheet when anything is missing.
    QString activeSheetPath(Failure* failure)
    {
        const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
        int activeTab = 0;
        QStringList sheetIds;
        Failure workbookFailure;
        if (m_zip.setCurrentFile(QStringLiteral("xl/workbook.xml"), QuaZip::csInsensitive)) {
            readEntry(
                QStringLiteral("xl/workbook.xml"),
                [&](QXmlStreamReader& xml) {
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
                    return true;
                },
                &workbookFailure);
        }
        // A damaged workbook part only costs the choice of sheet; an oversized one is refused.
        if (workbookFailure.kind == Failure::Kind::OverLimit) {
            fail(failure, workbookFailure.kind, workbookFailure.text);
            return fallback;
        }
        if (activeTab < 0 || activeTab >= sheetIds.size())
            return fallback;
        QString target;
        Failure relsFailure;
        if (m_zip.setCurrentFile(QStringLiteral("xl/_rels/workbook.xml.rels"), QuaZip::csInsensitive)) {
            readEntry(
                QStringLiteral("xl/_rels/workbook.xml.rels"),
                [&](QXmlStreamReader& r) {
                    while (!r.atEnd() && target.isEmpty()) {
                        r.readNext();
                        if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
                            r.attributes().value(QLatin1String("Id")) == sheetIds.at(activeTab))
                            target = r.attributes().value(QLatin1String("Target")).toString();
                    }
                    return true;
                },
                &relsFailure);
        }
        if (relsFailure.kind == Failure::Kind::OverLimit) {
            fail(failure, relsFailure.kind, relsFailure.text);
            return fallback;
        }
        if (target.isEmpty())
            return fallback;
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1);
        return QStringLiteral("xl/") + target;
    }

    Outcome scanSheet(QXmlStreamReader& xml, const CellVisitor& visit, Failure* failure)
    {
        int row = -1;
        int nextColumn = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                const auto r = xml.attributes().value(QLatin1String("r"));
                row = r.isEmpty() ? row + 1 : rowOf(r);
                nextColumn = 0;
                continue;
            }
            if (xml.name() != QLatin1String("c") || row < 0)
                continue;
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
                    capCutText(&value);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    value = readStringItem(xml);
                    hasValue = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (!hasValue)
                continue;
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.toInt(&ok);
                if (ok && !m_shared.isEmpty(i))
                    text = m_shared.at(i);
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
            if (text.isEmpty())
                continue;
            if (!visit(row, column, text))
                return xml.hasError() ? Outcome::Failed : Outcome::Stopped;
        }
        if (failure && failure->kind != Failure::Kind::None)
            return Outcome::Failed;
        return Outcome::Done;
    }

    QuaZip m_zip;
    QString m_sheetPath;
    SharedStrings m_shared;
};

// ---- .xls --------------------------------------------------------------------------

class XlsSource : public CellSource
{
public:
    explicit XlsSource(const QString& path) : m_path(QFile::encodeName(path)) {}
    ~XlsSource() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open(Failure* failure, const Progress&) override
    {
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
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(cell.value.text_value);
                    capCell(&text);
                    break;
                default:
                    break;
                }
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

// ---- .csv and tab-separated text ---------------------------------------------------

// Splits decoded text into cells: comma or tab separated, double quotes around a cell that
// holds the separator, a quote or a line break. Text may come in pieces of any size.
class DelimitedParser
{
public:
    DelimitedParser(QChar separator, const CellVisitor& visit) : m_separator(separator), m_visit(visit) {}

    bool stopped() const { return m_stopped; }
    int row() const { return m_row; }

    void feed(QStringView text)
    {
        for (qsizetype i = 0; i < text.size() && !m_stopped; ++i) {
            const QChar ch = text.at(i);
            if (m_afterCr) {
                m_afterCr = false;
                if (ch == QLatin1Char('\n'))
                    continue;
            }
            m_any = true;
            if (m_quoted) {
                if (m_quoteSeen) {
                    m_quoteSeen = false;
                    if (ch == QLatin1Char('"')) {
                        append(ch);
                        continue;
                    }
                    m_quoted = false; // the quote closed the cell: ch is read below
                } else {
                    if (ch == QLatin1Char('"'))
                        m_quoteSeen = true;
                    else
                        append(ch);
                    continue;
                }
            }
            if (ch == QLatin1Char('"')) {
                m_quoted = true;
            } else if (ch == m_separator) {
                endField();
            } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
                m_afterCr = ch == QLatin1Char('\r');
                endField();
                ++m_row;
                m_column = 0;
                m_any = false;
            } else {
                append(ch);
            }
        }
    }

    void finish()
    {
        if (m_any && !m_stopped)
            endField();
    }

private:
    // A cell longer than the cap keeps one character more, so it is refused, not cut.
    void append(QChar ch)
    {
        if (m_field.size() <= Limits::MaxCellChars)
            m_field += ch;
    }

    void endField()
    {
        capCell(&m_field);
        if (!m_field.isEmpty() && !m_stopped && !m_visit(m_row, std::min(m_column, Limits::MaxColumns), m_field))
            m_stopped = true;
        m_field.clear();
        ++m_column;
    }

    QChar m_separator;
    const CellVisitor& m_visit;
    QString m_field;
    int m_row = 0;
    int m_column = 0;
    bool m_quoted = false;
    bool m_quoteSeen = false;
    bool m_afterCr = false;
    bool m_any = false;
    bool m_stopped = false;
};

// Text files: UTF-16 when a byte-order mark says so (Excel's "Unicode text"), else UTF-8
// when the whole file is valid UTF-8, else GBK when the whole file is valid GBK. Deciding
// per line would take a GBK line for UTF-8 whenever its bytes happen to be valid UTF-8
// too, as those of 女装, 童装 or 丝 are.
class CsvSource : public CellSource
{
public:
    explicit CsvSource(const QString& path) : m_file(path) {}

    bool open(Failure* failure, const Progress&) override
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            fail(failure, Failure::Kind::CannotOpen, cannotOpenText());
            return false;
        }
        const QByteArray head = m_file.peek(4);
        if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
            m_encoding = head.startsWith("\xFF\xFE") ? Encoding::Utf16Le : Encoding::Utf16Be;
            m_skip = 2;
        } else {
            m_skip = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            m_buffer.resize(Limits::MaxLineBytes + 1);
            if (!decideEightBit(failure))
                return false;
        }
        m_separator = separatorOfFirstLine();
        return true;
    }

    Outcome scan(const CellVisitor& visit, Failure* failure) override
    {
        m_file.seek(m_skip);
        DelimitedParser parser(m_separator, visit);
        if (m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be) {
            QStringDecoder decoder(m_encoding == Encoding::Utf16Le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            while (!m_file.atEnd() && !parser.stopped()) {
                const QString text = decoder.decode(m_file.read(64 * 1024));
                if (decoder.hasError()) {
                    fail(failure, Failure::Kind::BadEncoding, badEncodingText(parser.row() + 1));
                    return Outcome::Failed;
                }
                parser.feed(text);
            }
        } else {
            while (!m_file.atEnd() && !parser.stopped()) {
                const qint64 got = m_file.readLine(m_buffer.data(), m_buffer.size());
                if (got < 0)
                    break;
                const QByteArray line = QByteArray::fromRawData(m_buffer.constData(), static_cast<int>(got));
                parser.feed(decode(line));
            }
        }
        parser.finish();
        return parser.stopped() ? Outcome::Stopped : Outcome::Done;
    }

private:
    enum class Encoding { Utf8, Gbk, Utf16Le, Utf16Be };

    QString decode(const QByteArray& line) const
    {
        if (CsvEncoding::isAscii(line))
            return QString::fromLatin1(line);
        if (m_encoding == Encoding::Utf8)
            return QString::fromUtf8(line);
        QString text;
        CsvEncoding::decodeGbk(line, &text);
        return text;
    }

    // One pass over the lines: UTF-8 when every line is, else GBK when every line is; else
    // the first line that breaks the encoding which read further is named. The line cap and binary files are caught here.
    bool decideEightBit(Failure* failure)
    {
        m_file.seek(m_skip);
        int lineNo = 0;
        int firstNotUtf8 = 0;
        int firstNotGbk = 0;
        while (!m_file.atEnd()) {
            // One buffer for every line: readLine(maxSize) would allocate the whole cap each time.
            const qint64 got = m_file.readLine(m_buffer.data(), m_buffer.size());
            if (got < 0)
                break;
            const QByteArray line = QByteArray::fromRawData(m_buffer.constData(), static_cast<int>(got));
            ++lineNo;
            if (got >= Limits::MaxLineBytes && !line.endsWith('\n') && !m_file.atEnd()) {
                fail(failure, Failure::Kind::OverLimit,
                     QStringLiteral("文件第%1行超过%2KB，不能导入").arg(lineNo).arg(Limits::MaxLineBytes / 1024));
                return false;
            }
            if (line.contains('\0')) {
                fail(failure, Failure::Kind::NotSpreadsheet, notSpreadsheetText());
                return false;
            }
            if (CsvEncoding::isAscii(line))
                continue;
            if (firstNotUtf8 == 0 && !CsvEncoding::validUtf8(line))
                firstNotUtf8 = lineNo;
            if (firstNotGbk == 0 && !CsvEncoding::decodeGbk(line, nullptr))
                firstNotGbk = lineNo;
        }
        // A UTF-8 mark at the start leaves no choice.
        if (firstNotUtf8 == 0 || m_skip == 3) {
            m_encoding = Encoding::Utf8;
            if (firstNotUtf8 != 0) {
                fail(failure, Failure::Kind::BadEncoding, badEncodingText(firstNotUtf8));
                return false;
            }
            return true;
        }
        if (firstNotGbk != 0) {
            // The encoding that read further is the one the file was meant to be in.
            fail(failure, Failure::Kind::BadEncoding, badEncodingText(std::max(firstNotUtf8, firstNotGbk)));
            return false;
        }
        m_encoding = Encoding::Gbk;
        return true;
    }

    // Tab-separated when the first line holds more tabs than commas.
    QChar separatorOfFirstLine()
    {
        m_file.seek(m_skip);
        QString first;
        if (m_encoding == Encoding::Utf16Le || m_encoding == Encoding::Utf16Be) {
            QStringDecoder decoder(m_encoding == Encoding::Utf16Le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            first = decoder.decode(m_file.read(64 * 1024));
        } else {
            const qint64 got = m_file.readLine(m_buffer.data(), m_buffer.size());
            if (got > 0)
                first = decode(QByteArray::fromRawData(m_buffer.constData(), static_cast<int>(got)));
        }
        const qsizetype end = first.indexOf(QLatin1Char('\n'));
        const QStringView line = QStringView(first).left(end < 0 ? first.size() : end);
        return line.count(QLatin1Char('\t')) > line.count(QLatin1Char(',')) ? QLatin1Char('\t') : QLatin1Char(',');
    }

    QFile m_file;
    QByteArray m_buffer;
    Encoding m_encoding = Encoding::Utf8;
    qint64 m_skip = 0; // the byte-order mark
    QChar m_separator = QLatin1Char(',');
};

std::unique_ptr<CellSource> sourceFor(const QString& path, Failure* failure)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        fail(failure, Failure::Kind::CannotOpen, cannotOpenText());
        return nullptr;
    }
    if (file.size() == 0) {
        fail(failure, Failure::Kind::Empty, emptyText());
        return nullptr;
    }
    const QByteArray head = file.peek(8);
    file.close();
    if (head.startsWith("PK\x03\x04"))
        return std::make_unique<XlsxSource>(path);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return std::make_unique<XlsSource>(path);
    return std::make_unique<CsvSource>(path);
}

} // namespace

Outcome stream(const QString& path, const ShapeHandler& onShape, const RowHandler& onRow, Failure* failure,
               const Progress& measuring)
{
    Failure local;
    Failure* f = failure ? failure : &local;
    *f = Failure();
    std::unique_ptr<CellSource> source = sourceFor(path, f);
    if (!source)
        return Outcome::Failed;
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
            if (row >= Limits::MaxRows || column >= Limits::MaxColumns) {
                overRange = true;
                return false;
            }
            lastRow = std::max(lastRow, row);
            columnCount = std::max(columnCount, column + 1);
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
    if (lastRow < 0) {
        fail(f, Failure::Kind::Empty, emptyText());
        return Outcome::Failed;
    }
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
            if (row < next || row > lastRow || column >= columnCount) {
                // Rows out of order, or a file changed between the passes.
                fail(f, Failure::Kind::Damaged, QStringLiteral("文件内容的行顺序有误，无法读取"));
                return false;
            }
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
    if (f->kind != Failure::Kind::None)
        return Outcome::Failed;
    if (stopped)
        return Outcome::Stopped;
    if (outcome != Outcome::Done)
        return outcome;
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
    return outcome == Outcome::Done;
}

} // namespace SpreadsheetReader
