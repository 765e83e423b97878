#pragma once

#include <QVariant>
#include <optional>

// Numbers read from the database cannot be trusted blindly: a row that arrived by
// replication or from another tool may hold text in a number column, and QVariant's
// toDouble() would quietly turn it into 0 (goods rung up free, a card at 0 %).
namespace StoredNumber {

// The finite number a stored value holds (a number, or text that reads fully as one);
// whenNull for a null value; nothing for anything else (text, "", "nan", "inf").
std::optional<double> read(const QVariant& value, std::optional<double> whenNull = std::nullopt);

} // namespace StoredNumber
