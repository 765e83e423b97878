#pragma once

#include "cashier/TillTypes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// What discount a basket line gets, as pure functions over what the till knows: the
// transaction discount (a "会员折扣" card's percent, 100 otherwise), the goods' member price
// percent when the card asks for it, and the promotion percent while a promotion runs.
namespace PriceRules {

struct Context
{
    int transactionPercent = 100; // the transaction discount, 100 = none
    bool memberPrice = false;     // a "使用会员价" card is attached
    bool promotion = false;       // the promotion (parameter 16) runs now
};

// A promotion switched on ("是") runs from its start date to its end date, both whole
// days, and on no other day. Dates are 'YYYY-MM-DD' or 'YYYY-M-D' texts; an unreadable
// date means it does not run.
bool promotionRuns(const QVariant& on, const QVariant& first, const QVariant& last, const QDateTime& now);

// The lowest of the percents that apply to a line of goods with these member and
// promotion percents: showing or dropping a card never makes a line dearer.
int linePercent(int memberPercent, int promotionPercent, const Context& context);

// The amount of a new line: quantity × ((price × percent) ÷ 100), unrounded.
double newLineAmount(int quantity, double price, int percent);
// The amount of a line repriced or given a new price: ((quantity × price) × percent) ÷ 100.
double lineAmount(int quantity, double price, int percent);

// A percentage read from the database as a whole number: null counts as 100; text, a
// fraction's non-finite result or a value outside 0..1000 is not usable.
std::optional<int> storedPercent(const QVariant& value);

} // namespace PriceRules
