#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// EAN-13 numbers: the check digit, and the shop's own numbers for goods that came without a
// barcode (prefix 2, the range set aside for use inside a shop).
namespace Ean13 {

// The check digit of 12 digits (weights 1 and 3 from the left); -1 when the text is not
// 12 digits.
int checkDigit(const QString& twelveDigits);
// 13 digits whose last one is their check digit.
bool isValid(const QString& code);

// The in-store number made from a goods number: "2", the goods number's digits padded to
// eleven, the check digit. Nothing when the goods number is not 1 to 11 digits.
std::optional<QString> fromGoodsNumber(const QString& goodsNo);

// Gives the goods an in-store number as its barcode and returns it: the one made from its
// goods number when no goods uses that code as barcode or goods number, otherwise the next
// free one after the highest in-store number of the shop. A goods that already has a
// barcode keeps it (UserError), and so does a goods that does not exist. Throws DbError.
QString assign(const QSqlDatabase& db, const QString& goodsNo);

} // namespace Ean13
