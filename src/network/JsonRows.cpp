/*
 * Builds the JSON text of rows directly in one byte buffer: beginRow writes the separator and
 * opening bracket, add appends one value with its own comma, endRow closes the row, and text()
 * appends the outer closing bracket. Strings are turned into UTF-8 by hand with JSON escapes, and
 * numbers are written in their shortest form.
 */
#include "network/JsonRows.h"

#include <QLocale>
#include <cmath>

void JsonRows::beginRow()
{
    // m_rows counts the rows begun, so every row but the first gets a comma: the second row starts
    // as ",[" because m_rows was already 1.
    if (m_rows++ > 0)
        m_text += ',';
    m_text += '[';
    m_rowEmpty = true;
}

void JsonRows::endRow()
{
    m_text += ']';
}

void JsonRows::add(const QVariant& value, ColumnType type)
{
    // beginRow sets m_rowEmpty, so the first value of a row gets no comma before it.
    if (!m_rowEmpty)
        m_text += ',';
    m_rowEmpty = false;
    if (value.isNull()) {
        m_text += "null";
        return;
    }
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::DateTime:
        addString(value.toString());
        return;
    case ColumnType::Integer:
    case ColumnType::Boolean: {
        // A whole-number column that holds a fraction keeps it rather than losing it here.
        const double d = value.toDouble();
        // A whole number inside this bound converts to qint64 exactly, so 3.0 is written as "3",
        // while 2.5 goes to addDouble and is written as "2.5".
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            m_text += QByteArray::number(static_cast<qint64>(d));
        else
            addDouble(d);
        return;
    }
    case ColumnType::Number:
        addDouble(value.toDouble());
        return;
    }
    // Reached only for a type outside the cases above; such a value is written as null.
    m_text += "null";
}

void JsonRows::addDouble(double value)
{
    // NaN and the infinities have no JSON form, so they are written as null.
    if (std::isfinite(value))
        m_text += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    else
        m_text += "null";
}

void JsonRows::addString(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    // Each UTF-16 unit gives at most 3 bytes (a surrogate pair gives 4 bytes from 2 units), plus
    // the two quotes.
    m_text.reserve(m_text.size() + text.size() * 3 + 2);
    m_text += '"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u >= 0x80) {
            // A lone surrogate has no UTF-8 form: escaped as it is.
            const bool pair = QChar::isHighSurrogate(u) && i + 1 < size && text.at(i + 1).isLowSurrogate();
            if (QChar::isSurrogate(u) && !pair) {
                m_text += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    m_text += hex[(u >> shift) & 0xf];
                continue;
            }
            char32_t code = u;
            if (pair)
                code = QChar::surrogateToUcs4(u, text.at(++i).unicode());
            // For example, U+00E9 gives 0xC3 and then 0xA9 from the shared last byte below.
            if (code < 0x800) {
                m_text += static_cast<char>(0xc0 | (code >> 6));
            } else if (code < 0x10000) {
                m_text += static_cast<char>(0xe0 | (code >> 12));
                m_text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            } else {
                m_text += static_cast<char>(0xf0 | (code >> 18));
                m_text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
                m_text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            }
            m_text += static_cast<char>(0x80 | (code & 0x3f));
            continue;
        }
        switch (u) {
        case '"': m_text += "\\\""; break;
        case '\\': m_text += "\\\\"; break;
        case '\b': m_text += "\\b"; break;
        case '\f': m_text += "\\f"; break;
        case '\n': m_text += "\\n"; break;
        case '\r': m_text += "\\r"; break;
        case '\t': m_text += "\\t"; break;
        default:
            if (u < 0x20) {
                m_text += "\\u00";
                m_text += hex[u >> 4];
                m_text += hex[u & 0xf];
            } else {
                m_text += static_cast<char>(u);
            }
        }
    }
    m_text += '"';
}
