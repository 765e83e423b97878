/*
 * Reads a settled receipt back into a SavedSale: its header row from SYJL_TAB, its lines through
 * StoredBasket, and for a card sale the balance from the card history. The cached header statement
 * is finished before the lines and balance are read.
 */
#include "cashier/SavedReceipts.h"

#include "cashier/StoredBasket.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/StatementCache.h"

#include <QSqlQuery>

namespace SavedReceipts {

namespace {
double number(const QVariant& v)
{
    // A value that cannot be read as a number counts as 0.
    return StoredNumber::read(v, 0).value_or(0);
}
} // namespace

std::optional<SavedSale> load(const QString& receiptNo, const QSqlDatabase& db)
{
    StatementCache& sql = StatementCache::of(db);
    QSqlQuery& q = sql.exec(QStringLiteral("SELECT LB, SYSJ, JYJE, ZK, SKJE, ZLJE, SSWR, HYKH, SYY, DGY, XJ, HYK, "
                                           "XFQ, MD, YHK, HYKXJ, QYBH, YDJH FROM SYJL_TAB WHERE DJH = ?"),
                            {receiptNo});
    if (!q.next()) {
        q.finish();
        // Finishes the cached statement even when no row matched, so it can be reused.
        return std::nullopt;
    }
    SavedSale sale;
    sale.receiptNo = receiptNo;
    // Only the text 退货 marks a return; any other type text is read as a sale.
    sale.mode = q.value(0).toString() == QStringLiteral("退货") ? SaleMode::Return : SaleMode::Sale;
    sale.savedAt = TextFormat::fromIsoDateTime(q.value(1).toString());
    sale.total = number(q.value(2));
    // The discount percent is truncated to a whole number.
    sale.percent = static_cast<int>(number(q.value(3)));
    sale.tendered = number(q.value(4));
    sale.change = number(q.value(5));
    sale.rounding = q.value(6).toInt() != 0;
    sale.cardNo = q.value(7).toString();
    sale.cashier = q.value(8).toString();
    sale.assistant = q.value(9).toString();
    sale.payment.cash = number(q.value(10));
    sale.payment.cardPay = number(q.value(11));
    sale.payment.voucher = number(q.value(12));
    sale.payment.free = number(q.value(13));
    sale.payment.bankCard = number(q.value(14));
    sale.payment.memberCash = number(q.value(15));
    sale.branch = q.value(16).toInt();
    sale.returnOf = q.value(17).toString();
    // Releases the header result before StoredBasket and the balance query run on the same
    // connection.
    q.finish();
    sale.lines = StoredBasket(db.connectionName()).load(receiptNo);
    if (!sale.cardNo.isEmpty()) {
        // Takes the newest history row (highest rowid) of this receipt and card; with no such row
        // the balance reads as 0 through number.
        sale.balanceAfter = number(sql.scalar(
            QStringLiteral("SELECT JCJE FROM HYXFJL_TAB WHERE DJH = ? AND KH = ? ORDER BY rowid DESC LIMIT 1"),
            {receiptNo, sale.cardNo}));
    }
    return sale;
}

} // namespace SavedReceipts
