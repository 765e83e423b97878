#pragma once

#include "cashier/ReceiptText.h"
#include "cashier/TillTypes.h"
#include "common/PrinterPort.h"

#include <QDateTime>
#include <QSqlDatabase>

// Which receipt the shop prints (parameter 5) and the text receipt to the printer device.
namespace ReceiptPrinter {

enum class Kind { Text, Report, None };

Kind kind(const QSqlDatabase& db); // "pos58" → Text, "普通打印机" → Report, anything else → None

// The text receipt of a saved sale with the shop name (parameter 6), the card's points read
// now, and the drawer kick when parameter 17 says "是". A reprint (reprintedAt valid) is
// marked "重打" and never opens the drawer: no money changes hands.
QByteArray textReceipt(const SavedSale& sale, const QSqlDatabase& db, const QDateTime& reprintedAt = QDateTime());

// Writes it to the receipt printer device; a device that does not exist prints nothing.
PrinterPort::Result printText(const SavedSale& sale, const QSqlDatabase& db, QString* error,
                              const QDateTime& reprintedAt = QDateTime());

} // namespace ReceiptPrinter
