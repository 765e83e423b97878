#include "goods/SpreadsheetSources.h"

#include "common/TextFormat.h"
#include "goods/CsvEncoding.h"

#include <QFile>
#include <QStringDecoder>
#include <QVector>

namespace SpreadsheetReader {

namespace {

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

} // namespace

std::unique_ptr<CellSource> textSource(const QString& path)
{
    return std::make_unique<CsvSource>(path);
}

} // namespace SpreadsheetReader
