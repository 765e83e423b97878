/*
 * Applies stock movements to the goods table and the model table, each through one
 * ChangeMarks::update statement per table. move changes stock and sold counts by deltas,
 * setCounted overwrites one row's stock, and correctModel reads a model row's stock, moves both
 * rows by the difference and logs the old and new figures. zeroAll and settleToModels update whole
 * tables and return the count from the goods update.
 */
#include "goods/StockLedger.h"

#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/OperationLog.h"
#include "data/Sql.h"

namespace {

// Goods rows are keyed by BH; model rows by SPBH (the goods number) and XHBH.
const QString Goods = QStringLiteral("SP_INFO");
const QString Models = QStringLiteral("XHKCMX_TAB");

} // namespace

void StockLedger::move(const QString& goodsNo, const QVariant& modelNo, double stockDelta, double soldDelta) const
{
    // COALESCE counts a NULL stock as 0; without it NULL + 5 would stay NULL.
    ChangeMarks::update(m_db, Goods, QStringLiteral("KC = COALESCE(KC, 0) + ?, YSC = COALESCE(YSC, 0) + ?"),
                        QStringLiteral("BH = ?"), {stockDelta, soldDelta, goodsNo});
    // With a null modelNo only the goods row moves.
    if (!modelNo.isNull())
        ChangeMarks::update(m_db, Models, QStringLiteral("KC = COALESCE(KC, 0) + ?, YMC = COALESCE(YMC, 0) + ?"),
                            QStringLiteral("SPBH = ? AND XHBH = ?"), {stockDelta, soldDelta, goodsNo, modelNo});
}

void StockLedger::correctModel(const QString& goodsNo, const QVariant& modelNo, double stock) const
{
    // Read before the move so the log can hold the old figure.
    const double before =
        Sql::scalar(m_db, QStringLiteral("SELECT COALESCE(KC, 0) FROM XHKCMX_TAB WHERE SPBH = ? AND XHBH = ?"),
                    {goodsNo, modelNo})
            .toDouble();
    // An unchanged figure writes and logs nothing.
    if (stock == before)
        return;
    // move with the model changes both rows: a model row at 3 corrected to 5 adds 2 to it and to
    // the goods.
    move(goodsNo, modelNo, stock - before);
    OperationLog::record(m_db, {OperationLog::stockCorrection(), {}, goodsNo, TextFormat::amountText(before),
                                TextFormat::amountText(stock)});
}

void StockLedger::setCounted(const QString& goodsNo, const QVariant& modelNo, double counted) const
{
    // Only one row changes: the goods row when there is no model, otherwise the model row, leaving
    // the goods' stock as it was.
    if (modelNo.isNull())
        ChangeMarks::update(m_db, Goods, QStringLiteral("KC = ?"), QStringLiteral("BH = ?"), {counted, goodsNo});
    else
        ChangeMarks::update(m_db, Models, QStringLiteral("KC = ?"), QStringLiteral("SPBH = ? AND XHBH = ?"),
                            {counted, goodsNo, modelNo});
}

int StockLedger::zeroAll() const
{
    // Every row: the goods on this computer are this shop's stock, also those written under
    // a branch number the shop had before "店名设置" changed it (a shop downloads no other
    // branch's goods), so "库存数清零成功" always means what it says.
    ChangeMarks::update(m_db, Models, QStringLiteral("KC = 0"), QStringLiteral("COALESCE(KC, 0) <> 0"), {});
    // Model rows are zeroed first; the WHERE clauses skip rows already at 0, so those are neither
    // written nor counted, and only the goods rows changed are returned.
    return ChangeMarks::update(m_db, Goods, QStringLiteral("KC = 0"), QStringLiteral("COALESCE(KC, 0) <> 0"), {});
}

int StockLedger::settleToModels() const
{
    // Correlated subquery, run once for each goods row.
    const QString modelSum =
        QStringLiteral("(SELECT SUM(COALESCE(M.KC, 0)) FROM XHKCMX_TAB M WHERE M.SPBH = SP_INFO.BH)");
    // EXISTS limits this to goods with model rows, and the <> skips goods already equal to their
    // sum: models at 2 and 3 set the goods to 5, and goods already at 5 are neither written nor
    // counted.
    return ChangeMarks::update(m_db, Goods, QStringLiteral("KC = ") + modelSum,
                               QStringLiteral("EXISTS (SELECT 1 FROM XHKCMX_TAB M WHERE M.SPBH = SP_INFO.BH) AND "
                                              "COALESCE(KC, 0) <> ") +
                                   modelSum,
                               {});
}
