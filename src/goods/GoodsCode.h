#pragma once

#include "common/UserError.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The one rule for what a typed or scanned code means, used by the till, slips, counts, the
// lookup window and transfers: a goods number matches first, then a barcode, the code
// trimmed. A barcode shared by two different goods is refused, naming both, rather than
// guessing which one the person meant.
namespace GoodsCode {

class Ambiguous : public UserError
{
public:
    using UserError::UserError;
};

// The goods number the code stands for, or nothing when no goods has it; throws Ambiguous.
std::optional<QString> goodsNumber(const QSqlDatabase& db, const QString& code);

} // namespace GoodsCode
