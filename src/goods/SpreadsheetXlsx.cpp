/*
 * Reads the active sheet of an .xlsx package, a zip of XML parts, and hands each non-empty cell to
 * a visitor as text. open finds the sheet's path from the workbook part and its relationships,
 * loads the shared-string table and checks that the sheet entry exists; scan then streams the
 * sheet. Every part goes through readEntry, which stacks a QuaZipFile, a CappedDevice that ends
 * the stream at MaxPartBytes and a LongTextCutter that shortens long text runs under a
 * QXmlStreamReader. Cells of type "s" index into the packed SharedStrings buffer. Memory stays
 * bounded by the part cap, the text-run cap and the shared-string count cap.
 */
#include "goods/SpreadsheetSources.h"

#include "common/TextFormat.h"

#include <QVector>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace SpreadsheetReader {

namespace {

// ---- .xlsx -------------------------------------------------------------------------

// Hands the bytes of a zip entry to the XML reader and stops at the cap, so a part that
// unpacks to gigabytes is refused after MaxPartBytes whatever its header claims.
class CappedDevice : public QIODevice
{
public:
    // inner must already be open and outlive this device; it is not owned.
    CappedDevice(QIODevice* inner, qint64 cap) : m_inner(inner), m_cap(cap) {}
    bool overflowed() const { return m_overflowed; }
    // Sequential because it only streams forward and cannot seek.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Once the cap is reached every read reports end of data, so the XML reader sees a cut
        // document.
        if (m_read >= m_cap) {
            // One byte more tells a part of exactly the cap from a bigger one.
            char probe;
            if (m_inner->read(&probe, 1) > 0)
                m_overflowed = true;
            return -1;
        }
        // Never asks for more than what is left of the cap: with cap 100, 90 read and maxSize 64,
        // it asks for 10.
        const qint64 n = m_inner->read(data, std::min(maxSize, m_cap - m_read));
        if (n > 0)
            m_read += n;
        // Zero bytes count as end only when the inner device is at its end; otherwise 0 is passed
        // on so the reader tries again.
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
    // A character takes at most four UTF-8 bytes, so a run kept to this length still holds
    // MaxCellChars characters, with 16 bytes to spare.
    static constexpr qint64 MaxTextRunBytes = 4LL * Limits::MaxCellChars + 16;

    // m_chunk is a 64 KiB scratch buffer for reads from the inner device.
    explicit LongTextCutter(QIODevice* inner) : m_inner(inner), m_chunk(64 * 1024, Qt::Uninitialized) {}
    bool isSequential() const override { return true; }

protected:
    // Loops while nothing has been written, because a chunk that falls inside a dropped run yields
    // no output; returns -1 only when the inner device has nothing more and nothing is buffered.
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 written = 0;
        while (written == 0) {
            // Bytes that did not fit last time go out first, so the output keeps the input's
            // order.
            while (!m_pending.isEmpty() && written < maxSize) {
                data[written++] = m_pending.front();
                m_pending.remove(0, 1);
            }
            if (written >= maxSize)
                break;
            // Reads no more than the room left; each input byte yields at most one output byte,
            // except for the four-byte mark, so m_pending stays small.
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
    // Once anything waits in m_pending, later bytes are appended behind it rather than written
    // ahead of it.
    void put(char c, char* data, qint64* written, qint64 maxSize)
    {
        if (*written < maxSize && m_pending.isEmpty())
            data[(*written)++] = c;
        else
            m_pending.append(c);
    }

    void filter(char c, char* data, qint64* written, qint64 maxSize)
    {
        // Inside a tag every byte passes; a '>' inside a quoted attribute value does not end the
        // tag.
        if (m_inTag) {
            put(c, data, written, maxSize);
            if (m_quote != 0) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else if (c == '>') {
                // A '>' starts a new text run, so the byte count and the entity and drop states
                // are reset.
                m_inTag = false;
                m_run = 0;
                m_inEntity = false;
                m_dropping = false;
            }
            return;
        }
        // Text cannot hold a raw '<', so one always starts a tag, which also ends any drop.
        if (c == '<') {
            m_inTag = true;
            put(c, data, written, maxSize);
            return;
        }
        // The rest of a cut run is dropped up to the next tag.
        if (m_dropping)
            return;
        // UTF-8 continuation bytes have the form 10xxxxxx; the cut waits for a lead byte so no
        // character is split.
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        // The cut also waits until an entity is closed: if the limit falls inside "&amp;", the
        // bytes up to ';' still pass.
        if (m_run >= MaxTextRunBytes && !m_inEntity && !continuation) {
            m_dropping = true;
            // These four bytes are the UTF-8 form of U+10FFFF, the mark capCutText looks for.
            for (char m : {'\xF4', '\x8F', '\xBF', '\xBF'})
                put(m, data, written, maxSize);
            return;
        }
        if (c == '&')
            m_inEntity = true;
        else if (c == ';')
            m_inEntity = false;
        // Counts bytes, entity bytes included, not characters.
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
    // The mark lies outside the BMP, so it is a surrogate pair, two QChars.
    static const QString mark = QString::fromUcs4(U"\U0010FFFF", 1);
    const qsizetype at = text->indexOf(mark);
    if (at >= 0) {
        // Keeps the text before the mark, at most MaxCellChars, then pads with U+2026 to
        // MaxCellChars + 1 characters, so a cut text always ends up longer than the cap: with a
        // cap of 10 and the mark at 3, three characters and eight ellipses remain.
        text->truncate(std::min<qsizetype>(at, Limits::MaxCellChars));
        text->append(QString(Limits::MaxCellChars + 1 - text->size(), QChar(0x2026)));
        return;
    }
    // Without a mark the run was under the cut limit and is capped like any other text.
    capCell(text);
}

// The shared strings packed as UTF-8 in one buffer: a few bytes per string on top of the
// text itself, where a list of QStrings would cost several times the part's size.
class SharedStrings
{
public:
    // Keeps a single UTF-8 byte buffer plus a list of end offsets, one per string.
    void clear()
    {
        m_text.clear();
        m_ends.clear();
    }
    int size() const { return m_ends.size(); }
    void append(const QString& text)
    {
        m_text += text.toUtf8();
        // Ends are running byte offsets: "ab", "" and "é" give 2, 2, 4, and a string starts where
        // the one before it ends.
        m_ends.append(static_cast<quint32>(m_text.size()));
    }
    // An index out of range counts as empty, so a bad reference yields no cell.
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
    // Text without "_x" comes back as it is, without a copy being built.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // An escape takes seven characters, "_x", four hex digits and "_", so all seven must be in
        // the text.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            // "_x0041_" gives 'A'; if the four characters are not hex, the underscore is copied as
            // written and the scan goes on with the next character.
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
    // The element's own name is remembered, so the loop ends at the matching </si> or </is>.
    const QString end = xml.name().toString();
    QString text;
    // Depth of open <rPh> elements; a <t> inside one is left out.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0 && text.size() <= Limits::MaxCellChars) {
                // readElementText consumes everything through </t>, so the loop never sees that
                // end element.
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
    // The joined runs can exceed the cap even when each run is under it.
    capCell(&text);
    return text;
}

// "BC12" -> column 54 (from 0); -1 when the reference has no letters, MaxColumns when it
// lies beyond the cap (a reference like ZZZZZZZZ1 would overflow otherwise).
int columnOf(QStringView ref)
{
    int column = 0;
    int letters = 0;
    // Letters are read up to the first non-letter: "BC12" gives 2 * 26 + 3 = 55, and 54 counting
    // from 0.
    for (QChar ch : ref) {
        const char16_t u = ch.unicode();
        int digit = 0;
        if (u >= 'A' && u <= 'Z')
            digit = u - 'A' + 1;
        else if (u >= 'a' && u <= 'z')
            digit = u - 'a' + 1;
        else
            break;
        // Three letters reach at most "ZZZ"; a fourth returns MaxColumns before the sum can
        // overflow.
        if (++letters > 3)
            return Limits::MaxColumns;
        column = column * 26 + digit;
    }
    // -1 lets the caller fall back to the column after the previous cell.
    if (letters == 0)
        return -1;
    return std::min(column - 1, Limits::MaxColumns);
}

// A row number from the file, from 0; MaxRows when it is beyond the cap or not a number.
int rowOf(QStringView text)
{
    bool ok = false;
    const qlonglong r = text.toLongLong(&ok);
    // "12" gives 11; "0", a negative number, text or a number past MaxRows all give MaxRows.
    if (!ok || r < 1 || r > Limits::MaxRows)
        return Limits::MaxRows;
    return static_cast<int>(r - 1);
}

class XlsxSource : public CellSource
{
public:
    // The zip is only named here; open opens it.
    explicit XlsxSource(const QString& path) : m_zip(path) {}

    bool open(Failure* failure, const Progress& progress) override
    {
        if (!m_zip.open(QuaZip::mdUnzip)) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        // activeSheetPath returns a path even when it refused an oversized part, so the failure
        // kind is checked here.
        m_sheetPath = activeSheetPath(failure);
        if (failure && failure->kind != Failure::Kind::None)
            return false;
        // setCurrentFile also tests whether the part exists; a workbook without shared strings is
        // read without them.
        if (m_zip.setCurrentFile(QStringLiteral("xl/sharedStrings.xml"), QuaZip::csInsensitive)) {
            if (!readSharedStrings(failure, progress))
                return false;
        }
        // Checked here so that a zip holding no sheet fails in open and not in scan.
        if (!m_zip.setCurrentFile(m_sheetPath, QuaZip::csInsensitive)) {
            fail(failure, Failure::Kind::NotSpreadsheet, notSpreadsheetText()); // a zip of something else
            return false;
        }
        return true;
    }

    Outcome scan(const CellVisitor& visit, Failure* failure) override
    {
        Outcome outcome = Outcome::Done;
        // The sheet is streamed from the zip on each call.
        const bool read = readEntry(
            m_sheetPath,
            [&](QXmlStreamReader& xml) {
                outcome = scanSheet(xml, visit, failure);
                // Only Failed ends readEntry as a failure; a stop by the visitor still lets
                // readEntry check for overflow and XML errors.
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
        // Part names are looked up case-insensitively.
        if (!m_zip.setCurrentFile(name, QuaZip::csInsensitive)) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        QuaZipFileInfo64 info;
        // The size declared in the zip header is checked first; the header can lie or be
        // unreadable, so CappedDevice also counts the bytes actually unpacked.
        if (m_zip.getCurrentFileInfo(&info) && info.uncompressedSize > static_cast<quint64>(Limits::MaxPartBytes)) {
            fail(failure, Failure::Kind::OverLimit, overSizeText());
            return false;
        }
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(failure, Failure::Kind::Damaged, damagedText());
            return false;
        }
        // Stack order is zip entry, then cap, then cutter, then XML reader; all live until this
        // function returns.
        CappedDevice capped(&file, Limits::MaxPartBytes);
        capped.open(QIODevice::ReadOnly);
        LongTextCutter cutter(&capped);
        cutter.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&cutter);
        const bool parsed = parse(xml);
        // Checked before the parse result: hitting the cap looks to the parser like a broken
        // document and is reported as over the limit, not as damage.
        if (capped.overflowed()) {
            fail(failure, Failure::Kind::OverLimit, overSizeText());
            return false;
        }
        // A false from parse means it reported its own failure or the caller cancelled.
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
        // Cleared so that opening again does not append a second copy.
        m_shared.clear();
        return readEntry(
            QStringLiteral("xl/sharedStrings.xml"),
            [&](QXmlStreamReader& xml) {
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                        // Refused before another string is stored, so the table never holds more
                        // than MaxSharedStrings.
                        if (m_shared.size() >= Limits::MaxSharedStrings) {
                            fail(failure, Failure::Kind::OverLimit,
                                 QStringLiteral("工作簿的文字超过%1条，不能导入").arg(Limits::MaxSharedStrings));
                            return false;
                        }
                        // readStringItem consumes everything through </si>.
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
        // The first sheet's usual path, used whenever a step below finds nothing.
        const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
        int activeTab = 0;
        QStringList sheetIds;
        // Local failures, so a damaged workbook or relationships part only costs the choice of
        // sheet.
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
                            // activeTab counts sheets from 0 in the order of the <sheet> elements.
                            const auto a = xml.attributes().value(QLatin1String("activeTab"));
                            if (!a.isEmpty())
                                activeTab = a.toInt();
                        } else if (xml.name() == QLatin1String("sheet")) {
                            QString id;
                            // QXmlStreamAttribute::name is the local name, so this matches the
                            // relationship id attribute whatever its prefix.
                            for (const QXmlStreamAttribute& attr : xml.attributes()) {
                                if (attr.name() == QLatin1String("id"))
                                    id = attr.value().toString();
                            }
                            // A sheet without an id still adds an entry, keeping positions in line
                            // with activeTab.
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
                    // Stops at the first Relationship whose Id matches the active sheet.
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
        // A target starting with '/' is absolute inside the package; any other is relative to xl/,
        // so "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1);
        return QStringLiteral("xl/") + target;
    }

    Outcome scanSheet(QXmlStreamReader& xml, const CellVisitor& visit, Failure* failure)
    {
        // -1 until the first <row>, so a <c> outside a row is ignored.
        int row = -1;
        int nextColumn = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                const auto r = xml.attributes().value(QLatin1String("r"));
                // A row without a number follows the previous one; the first such row becomes 0.
                row = r.isEmpty() ? row + 1 : rowOf(r);
                nextColumn = 0;
                continue;
            }
            if (xml.name() != QLatin1String("c") || row < 0)
                continue;
            const QXmlStreamAttributes attrs = xml.attributes();
            int column = columnOf(attrs.value(QLatin1String("r")));
            // A cell without a usable reference takes the column after the previous cell, e.g.
            // column 2 after a cell at B.
            if (column < 0)
                column = nextColumn;
            nextColumn = column + 1;
            // No type attribute means a number.
            const QString type = attrs.value(QLatin1String("t")).toString();
            QString value;
            bool hasValue = false;
            // Reads the cell's children up to </c>; formulas and other children are skipped, so
            // only the stored value is used.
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
                // An index that does not parse or points to an empty string gives no cell.
                if (ok && !m_shared.isEmpty(i))
                    text = m_shared.at(i);
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                       type == QLatin1String("e")) {
                // Inline strings, formula strings and error values are passed on as written.
                text = value;
            } else {
                bool ok = false;
                const double d = value.toDouble(&ok);
                // Numbers are formatted by numberText; a value that does not parse is passed on as
                // written.
                text = ok ? numberText(d) : value;
            }
            if (text.isEmpty())
                continue;
            if (!visit(row, column, text))
                return xml.hasError() ? Outcome::Failed : Outcome::Stopped;
        }
        // A failure recorded during the scan turns the outcome into Failed.
        if (failure && failure->kind != Failure::Kind::None)
            return Outcome::Failed;
        return Outcome::Done;
    }

    QuaZip m_zip;
    QString m_sheetPath;
    SharedStrings m_shared;
};

} // namespace

std::unique_ptr<CellSource> xlsxSource(const QString& path)
{
    return std::make_unique<XlsxSource>(path);
}

} // namespace SpreadsheetReader
