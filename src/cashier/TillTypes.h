#pragma once

#include "members/MemberCard.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

// One row of the code lookup: a goods with one of its model rows (model columns null when
// the goods is not kept per model).
struct GoodsRow
{
    QString number;                // SP_INFO.BH
    QString barcode;               // TXM
    QString name;                  // MC
    QVariant modelNo;              // XHBH
    QString modelName;             // XHMC
    QVariant colourNo;             // SBBH
    QString colourName;            // SBMC
    double retailPrice = 0;        // LSJ
    QVariant unitNo;               // DWBH
    QString unitName;              // DWMC
    double memberPercent = 100;    // HYZK
    double promotionPercent = 100; // CXZK
    double modelStock = 0;         // XHKCMX_TAB.KC
    double goodsStock = 0;         // SP_INFO.KC

    bool hasModel() const { return !modelNo.isNull(); }
};

// A model row offered by the model chooser.
struct ModelRow
{
    QVariant modelNo;   // XHBH
    QString modelName;  // XHMC
    QVariant colourNo;  // SBBH
    QString colourName; // SBMC
    double stock = 0;   // KC
};

// One line of the basket as stored in SYSPMX_TAB.
struct BasketLine
{
    qint64 rowid = -1;
    QString goodsNo; // BH
    QString barcode; // TXM
    QString name;    // MC
    QVariant modelNo;
    QString modelName;
    QVariant colourNo;
    QString colourName;
    int quantity = 0;  // SL
    double price = 0;  // DJ
    int percent = 100; // ZK
    double amount = 0; // JE
    QVariant unitNo;
    QString unitName;
    QDateTime rungUp; // RQ
};

// The member card attached to the open transaction.
using MemberInfo = MemberCard;

enum class SaleMode { Sale, Return };

// The six payment amounts of a transaction header.
struct Payment
{
    double cash = 0;       // XJ
    double cardPay = 0;    // HYK
    double voucher = 0;    // XFQ
    double free = 0;       // MD
    double bankCard = 0;   // YHK
    double memberCash = 0; // HYKXJ
};

// A transaction as it was saved: what the receipt and the confirmation window show.
struct SavedSale
{
    QString receiptNo;
    SaleMode mode = SaleMode::Sale;
    QDateTime savedAt;
    QVector<BasketLine> lines;
    double total = 0;
    double tendered = 0;
    double change = 0;
    int percent = 100;
    QString cardNo;
    double pointsAdded = 0;
    double balanceAfter = 0; // the card's balance after the sale (0 without card)
    QString cashier;
    QString assistant;
    bool rounding = true;
    Payment payment;
    int branch = 0;
    QString returnOf; // a return against a sale: that sale's receipt number

    double quantitySum() const
    {
        double sum = 0;
        for (const BasketLine& line : lines)
            sum += line.quantity;
        return sum;
    }
};
