#include "cashier/Settlement.h"

#include "cashier/StoredBasket.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/OperationLog.h"
#include "data/Transaction.h"
#include "goods/StockLedger.h"
#include "members/CardLedger.h"

#include <algorithm>

namespace Settlement {

double paidAmount(double total, const Payment& payment)
{
    const double paid = total - payment.free;
    if (total >= 0 && paid < 0)
        return 0;
    return paid;
}

void save(const QSqlDatabase& db, SavedSale& sale)
{
    const QString when = TextFormat::isoDateTime(sale.savedAt);
    // A return puts back what a sale takes: stock rises, sold counts, the member's spending
    // and points fall by what the sale would have added, and a card payment goes back.
    const double sign = sale.mode == SaleMode::Return ? -1.0 : 1.0;
    // A walk-in's sale carries empty text, not null, as its card number.
    const QString card = sale.cardNo.isNull() ? QStringLiteral("") : sale.cardNo;
    const Payment& payment = sale.payment;

    // The card pays at most what is still due once the other non-cash parts are counted, so
    // change only ever comes out of cash; a return puts back at most the return's total.
    const double notCash = payment.voucher + payment.free + payment.bankCard;
    const double cardDue = std::max(0.0, sale.total - notCash);
    if (payment.cardPay > cardDue + 1e-6)
        throw CardError(QStringLiteral("会员卡付款%1元超过应付金额%2元")
                            .arg(TextFormat::amountText(payment.cardPay), TextFormat::amountText(cardDue)));

    Transaction tx(db);
    const CardLedger cards(db);
    // Read again inside the transaction: a card reported lost or ended since it was put on
    // the basket neither pays nor collects.
    const std::optional<MemberCard> current = card.isEmpty() ? std::nullopt : std::optional(cards.usable(card));
    sale.branch = ChangeMarks::ownBranch(db);
    ChangeMarks::insert(db, QStringLiteral("SYJL_TAB"),
                        {QStringLiteral("DJH"), QStringLiteral("LB"), QStringLiteral("SYSJ"), QStringLiteral("JYJE"),
                         QStringLiteral("ZK"), QStringLiteral("SKJE"), QStringLiteral("ZLJE"), QStringLiteral("SSWR"),
                         QStringLiteral("HYKH"), QStringLiteral("SYY"), QStringLiteral("DGY"), QStringLiteral("XJ"),
                         QStringLiteral("HYK"), QStringLiteral("XFQ"), QStringLiteral("MD"), QStringLiteral("YHK"),
                         QStringLiteral("HYKXJ"), QStringLiteral("QYBH"), QStringLiteral("YDJH")},
                        {sale.receiptNo,
                         sale.mode == SaleMode::Return ? QStringLiteral("退货") : QStringLiteral("销售"), when,
                         sale.total, sale.percent, sale.tendered, sale.change, sale.rounding ? 1 : 0, card,
                         sale.cashier, sale.assistant, payment.cash, payment.cardPay, payment.voucher, payment.free,
                         payment.bankCard, payment.memberCash, sale.branch, sale.returnOf});

    sale.balanceAfter = 0;
    if (!card.isEmpty()) {
        const double paid = paidAmount(sale.total, payment);
        sale.pointsAdded = pointsForAmount(paid, db);
        cards.creditSpending(card, sign * paid, sign * sale.pointsAdded, sale.savedAt);
        if (payment.cardPay != 0) {
            sale.balanceAfter = cards.changeBalance(card, -sign * payment.cardPay);
        } else {
            sale.balanceAfter = current->balance;
        }
    }

    const StockLedger stock(db);
    for (const BasketLine& line : sale.lines)
        stock.sell(line.goodsNo, line.modelNo, sign * double(line.quantity));

    CardHistoryRow history;
    history.cardNo = card;
    history.kind = CardHistoryKind::spending();
    history.receiptNo = sale.receiptNo;
    history.note = sale.mode == SaleMode::Return ? QStringLiteral("退货") : QStringLiteral("消费");
    history.amount = sign * sale.total;
    // What the card's balance moved by, as every other history row records it, so that a
    // card's rows always add up to its balance.
    history.deposit = card.isEmpty() || payment.cardPay == 0 ? 0.0 : -sign * payment.cardPay;
    history.balance = sale.balanceAfter;
    history.operatorName = sale.cashier;
    history.when = sale.savedAt;
    cards.writeHistory(history);

    StoredBasket(db.connectionName()).removeState(sale.receiptNo);
    if (sale.mode == SaleMode::Return)
        OperationLog::record(db, {OperationLog::saleReturned(), sale.receiptNo, sale.returnOf, {},
                                  TextFormat::amountText(sale.total)});
    tx.commit();
}

} // namespace Settlement
