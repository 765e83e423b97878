#pragma once

#include <QByteArray>
#include <QString>

// Telling the two encodings a shop's CSV files come in (UTF-8 and GBK) apart, line by line.
namespace CsvEncoding {

bool isAscii(const QByteArray& bytes);
bool validUtf8(const QByteArray& bytes);
// GBK (as its superset GB18030) to text; false when a byte sequence is not valid.
bool decodeGbk(const QByteArray& bytes, QString* text);

} // namespace CsvEncoding
