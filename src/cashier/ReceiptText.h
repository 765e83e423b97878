#pragma once

#include "cashier/TillTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>
#include <optional>

// The text receipt for the receipt printer, byte for byte: GBK text, CRLF lines 33 bytes
// wide, and the cash drawer kick when asked. Nothing is ever cut: a long name wraps onto
// the next lines, and a figure wider than its column pushes the line wider rather than
// losing digits.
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
    QString model; // model and colour, empty for goods not kept per model
};

struct Input
{
    QString shopName;
    QString receiptNo;
    bool isReturn = false;
    QDateTime savedAt;
    QString cashier;
    QVector<Line> lines;
    double total = 0;
    double quantitySum = 0;
    QVector<QPair<QString, double>> payments; // method and amount, only those used
    double tendered = 0;
    double change = 0;
    QString cardNo;
    std::optional<double> balance; // the card's balance after the sale, when a card was used
    double points = 0;
    QDateTime reprintedAt; // valid on a reprint
    bool drawerKick = false;
};

// The methods a sale was paid with, by their names on the payment window.
QVector<QPair<QString, double>> paymentsOf(const Payment& payment);

Input fromSale(const SavedSale& sale, const QString& shopName, double points, bool drawerKick);

// One goods line: the sequence number and the name (with model and colour), wrapped at the
// line width and continued under the name, then the price, quantity and amount line.
QVector<QByteArray> goodsLines(int number, const Line& line);

QByteArray build(const Input& input);

} // namespace ReceiptText
