#pragma once

#include "common/UserError.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// Purchase ("进货") and return ("退货") slips. A slip is built in memory line by line and
// written only by confirmSlip, in one transaction with its stock changes, so an abandoned
// slip leaves nothing behind and nothing of it is uploaded before it is confirmed.
namespace SlipKind {
inline QString purchase()
{
    return QStringLiteral("进货");
}
inline QString giveBack()
{
    return QStringLiteral("退货");
}
} // namespace SlipKind

struct SlipGoods
{
    QString number; // BH
    QString name;
    double stock = 0;
    double retailPrice = 0;
};

// One model and colour of a line's goods; quantity is what arrives (or goes back).
struct SlipModelRow
{
    QVariant modelNo; // XHBH
    QString modelName;
    QVariant colourNo; // SBBH
    QString colourName;
    int quantity = 0;
};

struct SlipLine
{
    QString goodsNo;
    QString goodsName;
    int quantity = 0;
    double price = 0;
    QList<SlipModelRow> models; // only this line's rows; empty for goods without models
    double amount() const { return quantity * price; }
};

struct SlipHeader
{
    QString kind = SlipKind::purchase();
    QString supplier;
    QString enteredBy;
    QDate enteredOn; // the "时间:" picker
};

// A goods whose stock a return slip would take below zero.
struct StockShortfall
{
    QString goodsNo;
    QString goodsName;
    double stock = 0;    // now
    double returned = 0; // over all the slip's lines
    double after() const { return stock - returned; }
};

namespace SlipService {

QStringList supplierNames(const QSqlDatabase& db);

// The goods the code stands for (GoodsCode's rule); nothing when there is none.
std::optional<SlipGoods> findGoods(const QSqlDatabase& db, const QString& code);
// The goods' model and colour rows, each with quantity 0.
QList<SlipModelRow> modelRowsOf(const QSqlDatabase& db, const QString& goodsNo);

// Builds a line from what was typed. For goods kept per model the quantity is the sum of
// the model quantities; an empty quantity field takes that sum, a different one is
// refused. Throws UserError with the text to show.
SlipLine makeLine(const SlipGoods& goods, const QString& quantityText, const QString& priceText,
                  const QList<SlipModelRow>& models);

// Sum of the lines' amounts: the header's JE.
double total(const QList<SlipLine>& lines);

// The goods a return slip of these lines would leave with negative stock, in line order.
QList<StockShortfall> returnShortfalls(const QSqlDatabase& db, const QList<SlipLine>& lines);

// Writes the header (with a new slip number), its lines and model rows, and moves the
// stock: a "进货" slip adds its quantities, a "退货" slip takes them out. All of it or
// nothing. Returns the slip number. Throws UserError (nothing to confirm, goods or model
// gone) or DbError.
QString confirmSlip(const QSqlDatabase& db, const SlipHeader& header, const QList<SlipLine>& lines);

} // namespace SlipService
