/*
 * Reads the size and colour lists and adds model stock rows to a goods. create makes one row for
 * each chosen colour and size the goods does not yet have by those names, all inside one
 * transaction. Each row is numbered by freeModelNumber and written through ChangeMarks::insert
 * with zero stock.
 */
#include "goods/SizeColourModels.h"

#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <algorithm>

namespace {

// The first two columns are read as the entry's number and name.
QList<SizeColourModels::Entry> entries(const QSqlDatabase& db, const QString& sql)
{
    QList<SizeColourModels::Entry> list;
    QSqlQuery q = Sql::exec(db, sql);
    while (q.next())
        list << SizeColourModels::Entry{q.value(0).toLongLong(), q.value(1).toString()};
    return list;
}

} // namespace

namespace SizeColourModels {

QList<Entry> sizes(const QSqlDatabase& db)
{
    return entries(db, QStringLiteral("SELECT BH, MC FROM XH_TAB ORDER BY BH, rowid"));
}

QList<Entry> colours(const QSqlDatabase& db)
{
    return entries(db, QStringLiteral("SELECT BH, MC FROM SB_TAB ORDER BY BH, rowid"));
}

qlonglong freeModelNumber(const QSqlDatabase& db, const QString& goodsNo, qlonglong sizeNumber)
{
    // The size's own number is used when this goods has no model row under it.
    const bool taken =
        Sql::scalar(db, QStringLiteral("SELECT 1 FROM XHKCMX_TAB WHERE SPBH = ? AND XHBH = ?"), {goodsNo, sizeNumber})
            .isValid();
    if (!taken)
        return sizeNumber;
    // Otherwise the number is one past the highest of this goods' model numbers and every size
    // number. For example, with sizes up to 12 and models up to 15, asking for 3 gives 16.
    const qlonglong highest =
        Sql::scalar(db,
                    QStringLiteral("SELECT MAX(N) FROM (SELECT MAX(XHBH) AS N FROM XHKCMX_TAB WHERE SPBH = ? "
                                   "UNION ALL SELECT MAX(BH) FROM XH_TAB)"),
                    {goodsNo})
            .toLongLong();
    return std::max(highest, sizeNumber) + 1;
}

int create(const QSqlDatabase& db, const QString& goodsNo, const QList<Entry>& sizes, const QList<Entry>& colours)
{
    if (sizes.isEmpty() || colours.isEmpty())
        throw UserError(QStringLiteral("请至少选择一个尺码和一个色标"));
    // Every check and insert runs inside one transaction, committed only after the last row.
    Transaction tx(db);
    if (!Sql::scalar(db, QStringLiteral("SELECT 1 FROM SP_INFO WHERE BH = ?"), {goodsNo}).isValid())
        throw UserError(QStringLiteral("商品“%1”不存在").arg(goodsNo));
    int created = 0;
    // Colours are the outer loop and sizes the inner one. For example, 2 colours × 3 sizes try 6
    // rows, skipping any already present.
    for (const Entry& colour : colours) {
        for (const Entry& size : sizes) {
            // The combination is known by its names, as the grid and the tags show it.
            const bool exists = Sql::scalar(db,
                                            QStringLiteral("SELECT 1 FROM XHKCMX_TAB WHERE SPBH = ? AND XHMC = ? "
                                                           "AND COALESCE(SBMC, '') = ?"),
                                            {goodsNo, size.name, colour.name})
                                    .isValid();
            // An empty colour name matches a stored null SBMC through COALESCE.
            if (exists)
                continue;
            // freeModelNumber sees the rows inserted earlier in this loop, so two new colours of
            // one size get different numbers.
            ChangeMarks::insert(
                db, QStringLiteral("XHKCMX_TAB"),
                {QStringLiteral("SPBH"), QStringLiteral("XHBH"), QStringLiteral("XHMC"), QStringLiteral("SBBH"),
                 QStringLiteral("SBMC"), QStringLiteral("KC"), QStringLiteral("YMC")},
                {goodsNo, freeModelNumber(db, goodsNo, size.number), size.name, colour.number, colour.name, 0.0, 0.0});
            ++created;
        }
    }
    tx.commit();
    // Only the rows added are counted, so the result is 0 when every combination already existed.
    return created;
}

} // namespace SizeColourModels
