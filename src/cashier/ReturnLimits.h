#pragma once

#include "cashier/TillTypes.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// What a settled sale still allows to be returned: its lines, one per goods, model and
// colour, at the prices paid, less what returns against it (settled, and the open return
// basket) already took back.
namespace ReturnLimits {

struct Line
{
    BasketLine sold; // as rung up on the sale: goods, model, unit price DJ and discount ZK
    int soldQuantity = 0;
    double paid = 0; // what the customer paid for all of them
    int returned = 0;

    int left() const { return soldQuantity - returned; }
    // What one of them is refunded at: the price paid, discounts included.
    double unitPaid() const { return soldQuantity == 0 ? 0 : paid / soldQuantity; }
};

// Throws TillError when no settled sale has the number, DbError on a database fault.
QVector<Line> of(const QString& saleNo, const QString& openReturnNo, const QSqlDatabase& db);

} // namespace ReturnLimits
