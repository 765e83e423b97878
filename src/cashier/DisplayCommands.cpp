/*
 * Turns display text into device bytes. fit converts text to GBK and cuts or pads it to the column
 * width. spread lays out a caption and a figure within that width. line and screen wrap the fitted
 * text in the chosen set's commands.
 */
#include "cashier/DisplayCommands.h"

#include "common/Gbk.h"

namespace DisplayCommands {

Set fromName(const QString& name)
{
    // Any other name, including an empty one, gives ESC/POS.
    return name.trimmed().compare(QStringLiteral("cd5220"), Qt::CaseInsensitive) == 0 ? Set::Cd5220 : Set::EscPos;
}

QString name(Set set)
{
    return set == Set::Cd5220 ? QStringLiteral("cd5220") : QStringLiteral("esc/pos");
}

QStringList names()
{
    return {name(Set::EscPos), name(Set::Cd5220)};
}

// Both command sets share the same reset and clear bytes, so the set argument is ignored.
QByteArray initialise(Set)
{
    return QByteArray("\x1b\x40", 2);
}

QByteArray clear(Set)
{
    return QByteArray("\x0c", 1);
}

QByteArray fit(const QString& text)
{
    QByteArray out;
    // Character by character, so a two-byte character is never cut in half.
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is encoded as one unit, so one code point is never split across the
        // width check.
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = Gbk::encode(text.mid(i, width));
        i += width - 1;
        // Stops at the first character that does not fit. For example, with 19 bytes used, a
        // two-byte Chinese character would make 21, so the line ends at 19 bytes and gets one
        // blank of padding.
        if (out.size() + bytes.size() > Columns)
            break;
        out += bytes;
    }
    return out + QByteArray(Columns - out.size(), ' ');
}

QString spread(const QString& left, const QString& right)
{
    // The figure is measured in GBK bytes, the same unit fit counts in.
    const int rightWidth = static_cast<int>(Gbk::encode(right).size());
    QString head;
    int used = 0;
    for (const QChar c : left) {
        const int w = static_cast<int>(Gbk::encode(QString(c)).size());
        // The check reserves one extra column, so at least one blank always separates the caption
        // from the figure.
        if (used + w + rightWidth + 1 > Columns)
            break;
        head += c;
        used += w;
    }
    // Example: "合计" (4 bytes) and "12.50" (5 bytes) get 20−4−5 = 11 blanks. If the figure alone is
    // too wide, qMax keeps a single blank and fit cuts the end later.
    return head + QString(qMax(1, Columns - used - rightWidth), QLatin1Char(' ')) + right;
}

QByteArray line(Set set, int row, const QString& text)
{
    if (set == Set::Cd5220)
        return QByteArray("\x1b\x51", 2) + (row == 1 ? 'A' : 'B') + fit(text) + '\r';
    return QByteArray("\x1f\x24", 2) + char(1) + char(row == 1 ? 1 : 2) + fit(text);
}

QByteArray screen(Set set, const QString& first, const QString& second)
{
    return clear(set) + line(set, 1, first) + line(set, 2, second);
}

} // namespace DisplayCommands
