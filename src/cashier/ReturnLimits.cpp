/*
 * Works out what of a settled sale may still be returned. The sale's lines are merged by goods,
 * model and colour, summing quantity and amount paid, then the quantities on the open return
 * basket and on settled returns against the sale are subtracted through the returned count.
 */
#include "cashier/ReturnLimits.h"

#include "cashier/SavedReceipts.h"
#include "cashier/StoredBasket.h"
#include "cashier/Till.h"
#include "data/StatementCache.h"

#include <QSqlQuery>

namespace ReturnLimits {

namespace {

QString keyOf(const QString& goodsNo, const QVariant& modelNo, const QVariant& colourNo)
{
    // Joins the three parts with the 0x1f unit separator; a null model or colour becomes empty
    // text.
    return goodsNo + QLatin1Char('\x1f') + (modelNo.isNull() ? QString() : modelNo.toString()) +
           QLatin1Char('\x1f') + (colourNo.isNull() ? QString() : colourNo.toString());
}

} // namespace

QVector<Line> of(const QString& saleNo, const QString& openReturnNo, const QSqlDatabase& db)
{
    const std::optional<SavedSale> sale = SavedReceipts::load(saleNo, db);
    // A return receipt number is refused as well as an unknown one.
    if (!sale || sale->mode != SaleMode::Sale)
        throw TillError(QStringLiteral("没有单号为“%1”的销售小票").arg(saleNo));
    QVector<Line> lines;
    QHash<QString, int> at;
    for (const BasketLine& l : sale->lines) {
        const QString key = keyOf(l.goodsNo, l.modelNo, l.colourNo);
        if (!at.contains(key)) {
            at.insert(key, static_cast<int>(lines.size()));
            Line line;
            // The first rung-up line of a key stays as sold; later lines with the same key only
            // add quantity and amount, so two lines of 2 at 9.00 and 1 at 8.00 give 3 sold, 26.00
            // paid and 8.67 each.
            line.sold = l;
            lines.append(line);
        }
        Line& line = lines[at.value(key)];
        line.soldQuantity += l.quantity;
        line.paid += l.amount;
    }
    // Lines of the settled returns against the sale, and of the open return basket.
    QSqlQuery& q = StatementCache::of(db).exec(
        QStringLiteral("SELECT l.BH, l.XHBH, l.SBBH, l.SL FROM SYSPMX_TAB l WHERE l.DJH = ? OR l.DJH IN "
                       "(SELECT h.DJH FROM SYJL_TAB h WHERE h.YDJH = ? AND h.LB = '退货')"),
        {openReturnNo, saleNo});
    while (q.next()) {
        const auto found = at.constFind(keyOf(q.value(0).toString(), q.value(1), q.value(2)));
        // Returned rows whose key is not on the sale are ignored.
        if (found != at.constEnd())
            lines[*found].returned += q.value(3).toInt();
    }
    q.finish();
    return lines;
}

} // namespace ReturnLimits
