/*
 * Message text is made short and single-lined. excerpt turns control characters into spaces and
 * cuts long text with an ellipsis. bounded and needsBounding share forEachLine, which walks the
 * text once without splitting it into a list.
 */
#include "common/MessageText.h"

namespace MessageText {

namespace {

QChar shown(QChar ch)
{
    // Line and paragraph separators break lines like newlines do, so they are flattened with the
    // control characters.
    if (ch.category() == QChar::Other_Control || ch.unicode() == 0x2028 || ch.unicode() == 0x2029)
        return QLatin1Char(' ');
    return ch;
}

// Calls line(start, length) for each line of text; false stops.
template <typename F>
void forEachLine(QStringView text, F line)
{
    qsizetype start = 0;
    // Using <= rather than < yields a final empty line after a trailing newline. "a\r\nb\n" gives
    // "a", "b" and "", and empty text gives one empty line.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        qsizetype length = end - start;
        if (length > 0 && text.at(start + length - 1) == QLatin1Char('\r'))
            --length;
        if (!line(text.mid(start, length)))
            return;
        if (end == text.size())
            return;
        start = end + 1;
    }
}

} // namespace

QString excerpt(QStringView text, int maxChars)
{
    const bool cut = text.size() > maxChars;
    // One character fewer is kept so that the ellipsis still fits within maxChars. With 30, a
    // 40-character text becomes 29 characters plus "…".
    const QStringView kept = cut ? text.left(maxChars - 1) : text;
    QString out;
    out.reserve(kept.size() + 1);
    for (QChar ch : kept)
        out += shown(ch);
    if (cut)
        out += QChar(0x2026);
    return out;
}

QString bounded(QStringView text, int maxLines)
{
    QString out;
    int lines = 0;
    qsizetype left = 0;
    forEachLine(text, [&](QStringView line) {
        // Lines past maxLines are only counted, not copied. With maxLines 12 and 15 lines, the
        // result is 12 lines plus "……另有3行".
        if (lines == maxLines) {
            ++left;
            return true;
        }
        if (lines > 0)
            out += QLatin1Char('\n');
        out += excerpt(line, MaxLineChars);
        ++lines;
        return true;
    });
    if (left > 0)
        out += QStringLiteral("\n……另有%1行").arg(left);
    return out;
}

bool needsBounding(QStringView text, int maxLines)
{
    bool needs = false;
    int lines = 0;
    forEachLine(text, [&](QStringView line) {
        // The walk stops at the first line that is too long, or the first line over the count.
        needs = ++lines > maxLines || line.size() > MaxLineChars;
        return !needs;
    });
    return needs;
}

} // namespace MessageText
