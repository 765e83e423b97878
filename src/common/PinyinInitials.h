#pragma once

#include <QString>

// The pinyin initials of a text, for finding goods and people by typing "cs" for 衬衫. The
// common characters (GB2312 level 1) are stored in GBK in pinyin order, so the initial
// follows from the code alone; other Chinese characters give no letter, and letters and
// digits stay themselves, in lower case.
namespace PinyinInitials {

QString of(const QString& text);

// True when the typed initials (letters or digits, any case) occur in the text's initials.
bool matches(const QString& text, const QString& typed);

} // namespace PinyinInitials
