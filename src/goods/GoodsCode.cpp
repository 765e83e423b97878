#include "goods/GoodsCode.h"

#include "data/StatementCache.h"

namespace GoodsCode {

std::optional<QString> goodsNumber(const QSqlDatabase& db, const QString& code)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return std::nullopt; // an empty code would match every goods without a barcode
    // Prepared once per connection: the till runs this for every scan.
    StatementCache& sql = StatementCache::of(db);
    const QVariant byNumber = sql.scalar(QStringLiteral("SELECT BH FROM SP_INFO WHERE BH = ? LIMIT 1"), {key});
    if (!byNumber.isNull())
        return byNumber.toString();
    QSqlQuery& q =
        sql.exec(QStringLiteral("SELECT BH FROM SP_INFO WHERE TXM = ? GROUP BY BH ORDER BY MIN(rowid) LIMIT 2"), {key});
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    StatementCache::done(q);
    if (numbers.size() > 1)
        throw Ambiguous(QStringLiteral("条形码“%1”同时属于商品“%2”和“%3”，请输入商品编号，并在商品资料中改正条形码")
                            .arg(key, numbers.at(0), numbers.at(1)));
    if (numbers.isEmpty())
        return std::nullopt;
    return numbers.first();
}

} // namespace GoodsCode
