/*
 * Pure pricing rules: whether the promotion runs on a given day, which percent a line gets, its
 * amount in either operation order, and how a stored percent is read.
 */
#include "cashier/PriceRules.h"

#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/Parameters.h"

#include <algorithm>
#include <cmath>

namespace PriceRules {

namespace {

QDate paramDate(const QVariant& v)
{
    // A null value becomes empty text, which gives an invalid date and so no promotion.
    const QString t = v.isNull() ? QString() : v.toString().trimmed();
    QDate date = TextFormat::fromIsoDate(t);
    if (!date.isValid())
        date = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return date;
}

} // namespace

bool promotionRuns(const QVariant& on, const QVariant& first, const QVariant& last, const QDateTime& now)
{
    if (on.isNull() || on.toString().trimmed() != Parameters::yes())
        return false;
    const QDate start = paramDate(first);
    const QDate end = paramDate(last);
    if (!start.isValid() || !end.isValid())
        return false;
    const QDate today = now.date();
    // Both ends are inclusive; only the date part of now counts.
    return start <= today && today <= end;
}

int linePercent(int memberPercent, int promotionPercent, const Context& context)
{
    // The lowest applicable percent wins. Example: transaction 95, member 90 and a running
    // promotion at 85 give 85; the same card with no promotion gives 90.
    int percent = context.transactionPercent;
    if (context.memberPrice)
        percent = std::min(percent, memberPercent);
    if (context.promotion)
        percent = std::min(percent, promotionPercent);
    return percent;
}

double newLineAmount(int quantity, double price, int percent)
{
    // Divides the discounted price before multiplying by the quantity. The last binary digits can
    // differ from lineAmount, so each kind of line keeps its own order.
    return double(quantity) * ((price * double(percent)) / 100.0);
}

double lineAmount(int quantity, double price, int percent)
{
    // Multiplies the quantity and price first, then applies the percent.
    return ((double(quantity) * price) * double(percent)) / 100.0;
}

std::optional<int> storedPercent(const QVariant& value)
{
    // A null value reads as 100, i.e. no discount.
    const std::optional<double> v = StoredNumber::read(value, 100.0);
    if (!v || *v < 0 || *v > 1000)
        return std::nullopt;
    // Rounded to the nearest whole percent, halves away from zero, e.g. 87.5 gives 88.
    return int(std::lround(*v));
}

} // namespace PriceRules
