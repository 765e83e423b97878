#pragma once

#include <QByteArray>
#include <QString>

// The two 8-bit encodings a shop's text files come in (UTF-8 and GBK): checks of a line.
namespace CsvEncoding {

bool isAscii(const QByteArray& bytes);
bool validUtf8(const QByteArray& bytes);
// GBK (as its superset GB18030) to text; false when a byte sequence is not valid.
bool decodeGbk(const QByteArray& bytes, QString* text);

} // namespace CsvEncoding
