#pragma once

#include "cashier/TillTypes.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Settled receipts read back from SYJL_TAB and their lines: for reprinting a receipt and for
// a return against it.
namespace SavedReceipts {

// The receipt as it was saved, its card balance from the card history; nothing when no
// settled receipt has the number. Throws DbError.
std::optional<SavedSale> load(const QString& receiptNo, const QSqlDatabase& db);

} // namespace SavedReceipts
