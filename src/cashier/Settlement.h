#pragma once

#include "cashier/TillTypes.h"

#include <QSqlDatabase>

// Saving a transaction: the header, the member's spending and points, the card balance when
// part was paid from it, the stock of goods and models, the card-history row, and the end
// of the open basket's state, all in one transaction or not at all.
namespace Settlement {

// sale carries the lines, figures, card, mode, cashier and payment; the branch, the points
// added and the card's balance after the sale are filled in. Throws DbError, or CardError
// when the card cannot pay its part (the balance is short or the card is gone).
void save(const QSqlDatabase& db, SavedSale& sale);

// What of a total counts for the member's spending and points: waived ("免单") amounts
// earn nothing.
double paidAmount(double total, const Payment& payment);

} // namespace Settlement
