#pragma once

#include <QString>
#include <QStringView>

// The one rule for text a person types that the program shows or prints (goods, card
// holders, suppliers, dictionaries): no control characters. Printed on a receipt, ESC and
// GS sequences drive the printer (open the drawer, cut the paper), and TAB, LF or NUL break
// its columns and the windows' lists.
namespace TypedText {

// A multi-line field (a remark) may hold line breaks; one-line fields may not.
enum class LineBreaks { Refused, Allowed };

bool hasControlCharacters(QStringView text, LineBreaks lineBreaks = LineBreaks::Refused);

// Empty when text may be stored in the field captioned caption; otherwise the refusal,
// e.g. "“商品名称”含有控制字符（如制表符、换行），不能保存".
QString controlCharacterRefusal(const QString& caption, QStringView text,
                                LineBreaks lineBreaks = LineBreaks::Refused);

} // namespace TypedText
