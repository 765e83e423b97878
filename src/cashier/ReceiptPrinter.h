#pragma once

#include "cashier/ReceiptText.h"
#include "cashier/TillTypes.h"
#include "common/PrinterPort.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>

// Which receipt the shop prints (parameter 5) and the text receipt to the printer device.
namespace ReceiptPrinter {

enum class Kind { Text, Report, None };

Kind kind(const QSqlDatabase& db); // "pos58" → Text, "普通打印机" → Report, anything else → None

// The text receipt of a saved sale with the shop name (parameter 6), the card's points read
// now, and the drawer kick when parameter 17 says "是". A reprint (reprintedAt valid) is
// marked "重打" and never opens the drawer: no money changes hands.
QByteArray textReceipt(const SavedSale& sale, const QSqlDatabase& db, const QDateTime& reprintedAt = QDateTime());

// Writes it to the receipt printer device; a device that is not there prints nothing and
// says so (NoDevice, with the reason in error).
PrinterPort::Result printText(const SavedSale& sale, const QSqlDatabase& db, QString* error,
                              const QDateTime& reprintedAt = QDateTime());

// The texts parameter 5 takes: the text printers and "普通打印机" (the report receipt).
QStringList kindTexts(); // "pos58", "epson220(210)", "普通打印机"
QString kindText(const QSqlDatabase& db);
// Stores parameter 5 (marked for replication). Throws DbError.
void setKindText(const QSqlDatabase& db, const QString& kind);

// "测试打印": a few lines in Chinese with the shop's name and the time, as the printer's
// own check that GBK text comes out; with the drawer kick when drawer is set.
QByteArray testReceipt(const QSqlDatabase& db, const QDateTime& printedAt, bool drawer = false);

} // namespace ReceiptPrinter
