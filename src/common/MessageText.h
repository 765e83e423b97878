#pragma once

#include <QString>
#include <QStringView>

// Keeps what a message box shows short whatever a file or a person put in it: a cell of
// megabytes laid out in a label freezes the whole program for minutes, and a box taller
// than the screen hides its 确定 button.
namespace MessageText {

constexpr int ExcerptChars = 30;   // a cell quoted inside a message
constexpr int MaxLineChars = 100;  // one line of a box
constexpr int MaxTextLines = 12;   // the message itself
constexpr int MaxDetailLines = 24; // the particulars under it

// One line of at most maxChars characters: line breaks and other control characters
// become spaces, and a longer text ends in "…".
QString excerpt(QStringView text, int maxChars = ExcerptChars);

// At most maxLines lines of at most MaxLineChars characters each; the lines left out are
// counted in a last line "……另有N行". Runs in one pass, whatever the text's size.
QString bounded(QStringView text, int maxLines);

// True when bounded() would change the text.
bool needsBounding(QStringView text, int maxLines);

} // namespace MessageText
