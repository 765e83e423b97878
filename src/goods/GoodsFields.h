#pragma once

#include <QString>
#include <QStringView>

// Rules for what a goods' number, name, barcode and figures may hold, shared by every
// place that stores goods (catalogue, import): the rule of every typed text (TypedText).
namespace GoodsFields {

bool hasControlCharacters(QStringView text);

// Empty when text may be stored in the field captioned caption; otherwise the refusal,
// e.g. "“商品名称”含有控制字符（如制表符、换行），不能保存".
QString controlCharacterRefusal(const QString& caption, QStringView text);

} // namespace GoodsFields
