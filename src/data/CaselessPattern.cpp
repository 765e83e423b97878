/*
 * Turns text into a SQLite GLOB pattern. of() replaces each character that shares its case folding
 * with others by a bracket set of all of them, built once from every basic-plane character. It
 * copies the rest through appendLiteral, which brackets the GLOB wildcards so they match
 * themselves.
 */
#include "data/CaselessPattern.h"

#include <QHash>

namespace CaselessPattern {

namespace {

// Every character of the basic plane by its case folding, kept only where more than one
// character folds alike.
const QHash<char16_t, QString>& foldClasses()
{
    static const QHash<char16_t, QString> classes = [] {
        QHash<char16_t, QString> all;
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            if (ch.isSurrogate())
                continue;
            // Grouping by the folded value in code-point order puts 'A' and 'a' in one class "Aa",
            // so of("a*") gives "[Aa][*]".
            all[ch.toCaseFolded().unicode()] += ch;
        }
        QHash<char16_t, QString> shared;
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it.value().size() > 1)
                shared.insert(it.key(), it.value());
        }
        return shared;
    }();
    return classes;
}

void appendLiteral(QString& out, QChar c)
{
    if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
        out += QLatin1Char('[') + c + QLatin1Char(']');
    else
        out += c;
}

} // namespace

QString of(const QString& text)
{
    const QHash<char16_t, QString>& classes = foldClasses();
    QString out;
    for (const QChar c : text) {
        // Surrogate halves are copied as they are, so characters beyond the basic plane match only
        // exactly.
        const auto found = c.isSurrogate() ? classes.cend() : classes.constFind(c.toCaseFolded().unicode());
        if (found == classes.cend())
            appendLiteral(out, c);
        else
            out += QLatin1Char('[') + found.value() + QLatin1Char(']');
    }
    return out;
}

QString literal(const QString& text)
{
    QString out;
    for (const QChar c : text)
        appendLiteral(out, c);
    return out;
}

} // namespace CaselessPattern
