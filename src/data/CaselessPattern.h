#pragma once

#include <QString>

// SQLite GLOB patterns that match as QString's case-insensitive comparisons do. SQLite's
// LIKE folds ASCII letters only; here each cased character becomes the set of every
// character with the same case folding ("[aAａ]"-like sets for full-width letters too), so a
// search in SQL finds what a search in C++ found.
namespace CaselessPattern {

// The text, matched without regard to case; wildcards in it stand for themselves.
QString of(const QString& text);

// The text matched exactly; wildcards in it stand for themselves.
QString literal(const QString& text);

} // namespace CaselessPattern
