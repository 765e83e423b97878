#pragma once

#include "cashier/TillTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// The text receipt for the receipt printer, byte for byte: GBK text, CRLF lines, 33-byte
// goods lines, and the cash drawer kick when asked.
namespace ReceiptText {

constexpr int LineWidth = 33;

// The text without control characters (ESC, GS, TAB, LF, NUL, DEL …): a goods name or card
// number holding ESC p or GS V would open the drawer or cut the paper when printed.
QString printable(const QString& text);

struct Line
{
    QString name;
    double price = 0;
    double quantity = 0;
    double amount = 0;
};

struct Input
{
    QString shopName;
    QDateTime printedAt;
    QVector<Line> lines;
    double total = 0;
    double quantitySum = 0;
    QString cardNo;
    double points = 0;
    bool drawerKick = false;
};

Input fromSale(const SavedSale& sale, const QString& shopName, double points, bool drawerKick,
               const QDateTime& printedAt);

// One goods line: 33 blanks, then the sequence number from byte 1, the name from byte 6,
// the price from byte 16, the quantity from byte 24 and the amount from byte 30, each
// overwriting what an earlier field put there and cut at byte 33. Control characters of
// the name are dropped, as everywhere in build().
QByteArray goodsLine(int number, const Line& line);

QByteArray build(const Input& input);

} // namespace ReceiptText
