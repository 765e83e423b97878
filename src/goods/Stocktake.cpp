/*
 * Records stocktake counts in numbered batches and, when a batch ends, turns them into stock. A
 * batch number comes from a sequence. Each scan resolves a code to a goods number and, in one
 * transaction, inserts one PDJL_TAB row and one PDMX_TAB row per model under the next line number
 * HH. The model rows are preset to the book stock. enterCount and setModelCount later fill in PDSL
 * for rows keyed by (PC, HH). endCount writes the entered counts through StockLedger and marks the
 * goods counted. The remaining functions read rows back for display and paging.
 */
#include "goods/Stocktake.h"

#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/OperationLog.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "goods/GoodsCode.h"
#include "goods/StockLedger.h"

#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace {

// Reads a stored number; an empty result from StoredNumber::read falls back to 0, so callers
// always get a plain double.
double stored(const QVariant& v)
{
    return StoredNumber::read(v, 0.0).value_or(0);
}

std::optional<int> wholeNumber(const QString& text)
{
    const std::optional<double> n = TextFormat::parseNumber(text);
    if (!n || std::floor(*n) != *n || std::fabs(*n) > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*n);
}

// Text that does not parse as an ISO date-time is returned unchanged, so an odd stored PDSJ still
// shows.
QVariant dateTimeText(const QVariant& v)
{
    const QDateTime t = TextFormat::fromIsoDateTime(v.toString());
    return t.isValid() ? QVariant(TextFormat::dateTimeText(t)) : v;
}

} // namespace

namespace Stocktake {

// A null sequence value stops here with an error, so toInt() of null, which is 0, is never
// returned as a batch.
int openBatch(const QSqlDatabase& db)
{
    const QVariant batch = Sequences::takePlain(Sequences::StocktakingBatches, db);
    if (batch.isNull())
        throw DbError(-1, QStringLiteral("盘点批次无法生成：OBJ_ID 中缺少盘点批次的记录"));
    return batch.toInt();
}

std::optional<CountScan> scan(const QSqlDatabase& db, int batch, const QString& code, const QDateTime& when)
{
    // An unknown code returns before anything is read or written.
    const std::optional<QString> number = GoodsCode::goodsNumber(db, code);
    if (!number)
        return std::nullopt;
    QSqlQuery goods =
        Sql::exec(db, QStringLiteral("SELECT BH, MC, KC, SFPD FROM SP_INFO WHERE BH = ? LIMIT 1"), {*number});
    if (!goods.next())
        return std::nullopt;
    CountScan s;
    s.batch = batch;
    s.goodsNo = goods.value(0).toString();
    s.goodsName = goods.value(1).toString();
    s.book = stored(goods.value(2));
    // SFPD is set to 1 by endCount; its value at scan time is stored as PDBS.
    s.countedBefore = goods.value(3).toInt() != 0;
    goods.finish();

    // Only rows with a model number are loaded, in rowid order; s.models and colourNos are
    // appended in step, so index i pairs them when the rows are inserted below.
    QSqlQuery models = Sql::exec(db,
                                 QStringLiteral("SELECT XHBH, XHMC, SBMC, KC, SBBH FROM XHKCMX_TAB "
                                                "WHERE SPBH = ? AND XHBH IS NOT NULL ORDER BY rowid"),
                                 {s.goodsNo});
    QList<QVariant> colourNos;
    while (models.next()) {
        CountModel m;
        m.modelNo = models.value(0);
        m.modelName = models.value(1).toString();
        m.colourName = models.value(2).toString();
        m.book = stored(models.value(3));
        // The count starts at the book stock rounded to a whole number: 4.6 gives 5 and 4.4 gives
        // 4.
        m.counted = static_cast<int>(std::lround(m.book));
        s.models << m;
        colourNos << models.value(4);
    }
    models.finish();

    Transaction tx(db);
    s.lineNo =
        Sql::scalar(db, QStringLiteral("SELECT COALESCE(MAX(HH), 0) + 1 FROM PDJL_TAB WHERE PC = ?"), {batch}).toInt();
    // PDSL is inserted as null, meaning "not entered yet". endCount skips such rows, and batchRows
    // shows them as empty.
    ChangeMarks::insert(db, QStringLiteral("PDJL_TAB"),
                        {QStringLiteral("PC"), QStringLiteral("HH"), QStringLiteral("SPBH"), QStringLiteral("SPMC"),
                         QStringLiteral("PDQSL"), QStringLiteral("PDSL"), QStringLiteral("PDBS"),
                         QStringLiteral("PDSJ")},
                        {batch, s.lineNo, s.goodsNo, s.goodsName, s.book, QVariant(), s.countedBefore ? 1 : 0,
                         TextFormat::isoDateTime(when)});
    for (int i = 0; i < s.models.size(); ++i) {
        const CountModel& m = s.models.at(i);
        ChangeMarks::insert(
            db, QStringLiteral("PDMX_TAB"),
            {QStringLiteral("PC"), QStringLiteral("HH"), QStringLiteral("SPBH"), QStringLiteral("XHBH"),
             QStringLiteral("XHMC"), QStringLiteral("SBBH"), QStringLiteral("SBMC"), QStringLiteral("PDQSL"),
             QStringLiteral("PDSL")},
            {batch, s.lineNo, s.goodsNo, m.modelNo, m.modelName, colourNos.at(i), m.colourName, m.book, m.counted});
    }
    tx.commit();
    return s;
}

// Every check runs before the transaction opens, so a refused entry writes nothing.
int enterCount(const QSqlDatabase& db, const CountScan& scan, const QString& countText)
{
    int modelSum = 0;
    for (const CountModel& m : scan.models) {
        if (m.counted < 0)
            throw UserError(QStringLiteral("型号“%1”的盘点数量不能为负数").arg(m.modelName));
        modelSum += m.counted;
    }
    int count = 0;
    // Only a goods with models may leave the field empty. Its count then becomes the model sum,
    // e.g. models counted 3 and 4 give 7.
    if (countText.trimmed().isEmpty()) {
        if (scan.models.isEmpty())
            throw UserError(QStringLiteral("请输入盘点数量"));
        count = modelSum;
    } else {
        // With models counted 3 and 4, "7" is accepted and "8" is refused. Without models, any
        // whole number of 0 or more is taken.
        const std::optional<int> typed = wholeNumber(countText);
        if (!typed)
            throw UserError(QStringLiteral("盘点数量必须是整数：%1").arg(countText.trimmed()));
        if (*typed < 0)
            throw UserError(QStringLiteral("盘点数量不能为负数"));
        // A goods kept per model is counted by its models: a total that disagrees with them
        // would leave the goods' stock different from the sum of its model stocks.
        if (!scan.models.isEmpty() && *typed != modelSum)
            throw UserError(QStringLiteral("盘点数量 %1 与各型号盘点数量之和 %2 不符，请在型号表中改正各型号的数量")
                                .arg(*typed)
                                .arg(modelSum));
        count = *typed;
    }

    Transaction tx(db);
    // Zero updated rows means the count row was removed since the scan, e.g. by removeLine or
    // clear. The model updates and the commit are then not reached.
    const int rows = ChangeMarks::update(db, QStringLiteral("PDJL_TAB"), QStringLiteral("PDSL = ?"),
                                         QStringLiteral("PC = ? AND HH = ?"), {count, scan.batch, scan.lineNo});
    if (rows == 0)
        throw UserError(QStringLiteral("这条盘点记录已被删除，请重新扫描商品"));
    for (const CountModel& m : scan.models)
        ChangeMarks::update(db, QStringLiteral("PDMX_TAB"), QStringLiteral("PDSL = ?"),
                            QStringLiteral("PC = ? AND HH = ? AND XHBH = ?"),
                            {m.counted, scan.batch, scan.lineNo, m.modelNo});
    tx.commit();
    return count;
}

// After writing the one model, the total is summed from the stored PDMX_TAB rows rather than from
// scan.models. The stored values of the other models therefore count.
int setModelCount(const QSqlDatabase& db, const CountScan& scan, const CountModel& model)
{
    if (model.counted < 0)
        throw UserError(QStringLiteral("型号“%1”的盘点数量不能为负数").arg(model.modelName));
    Transaction tx(db);
    ChangeMarks::update(db, QStringLiteral("PDMX_TAB"), QStringLiteral("PDSL = ?"),
                        QStringLiteral("PC = ? AND HH = ? AND XHBH = ?"),
                        {model.counted, scan.batch, scan.lineNo, model.modelNo});
    // The goods' count follows its models, so that what the list shows is what is written.
    const double sum =
        stored(Sql::scalar(db, QStringLiteral("SELECT COALESCE(SUM(PDSL), 0) FROM PDMX_TAB WHERE PC = ? AND HH = ?"),
                           {scan.batch, scan.lineNo}));
    const int rows = ChangeMarks::update(db, QStringLiteral("PDJL_TAB"), QStringLiteral("PDSL = ?"),
                                         QStringLiteral("PC = ? AND HH = ?"), {sum, scan.batch, scan.lineNo});
    if (rows == 0)
        throw UserError(QStringLiteral("这条盘点记录已被删除，请重新扫描商品"));
    tx.commit();
    // The unrounded sum is what is stored; only the returned value is rounded.
    return static_cast<int>(std::lround(sum));
}

// The model counts go before their count row, both in one transaction.
void removeLine(const QSqlDatabase& db, int batch, int lineNo)
{
    Transaction tx(db);
    ChangeMarks::remove(db, QStringLiteral("PDMX_TAB"), QStringLiteral("PC = ? AND HH = ?"), {batch, lineNo});
    ChangeMarks::remove(db, QStringLiteral("PDJL_TAB"), QStringLiteral("PC = ? AND HH = ?"), {batch, lineNo});
    tx.commit();
}

void clear(const QSqlDatabase& db, int batch)
{
    Transaction tx(db);
    ChangeMarks::remove(db, QStringLiteral("PDMX_TAB"), QStringLiteral("PC = ?"), {batch});
    ChangeMarks::remove(db, QStringLiteral("PDJL_TAB"), QStringLiteral("PC = ?"), {batch});
    tx.commit();
}

// The count rows are read into a list, and their query is closed by the block scope before any
// ledger write runs. Rows with null PDSL are excluded. Ordering by HH applies a goods scanned
// twice in line order, so its later line is written last.
int endCount(const QSqlDatabase& db, int batch)
{
    Transaction tx(db);
    struct Row
    {
        int lineNo;
        QString goodsNo;
        double counted;
    };
    QList<Row> rows;
    {
        QSqlQuery q = Sql::exec(db,
                                QStringLiteral("SELECT HH, SPBH, PDSL FROM PDJL_TAB WHERE PC = ? AND PDSL IS NOT NULL "
                                               "ORDER BY HH, rowid"),
                                {batch});
        while (q.next())
            rows << Row{q.value(0).toInt(), q.value(1).toString(), stored(q.value(2))};
    }
    const StockLedger ledger(db);
    for (const Row& row : rows) {
        QSqlQuery models = Sql::exec(db,
                                     QStringLiteral("SELECT XHBH, PDSL FROM PDMX_TAB WHERE PC = ? AND HH = ? "
                                                    "AND SPBH = ? ORDER BY rowid"),
                                     {batch, row.lineNo, row.goodsNo});
        QList<QPair<QVariant, double>> counted;
        while (models.next())
            counted << qMakePair(models.value(0), stored(models.value(1)));
        models.finish();
        // Every model is written before the goods-level value is chosen and written. For a goods
        // with models, that value is the sum of XHKCMX_TAB.KC, read after these calls.
        for (const auto& m : counted)
            ledger.setCounted(row.goodsNo, m.first, m.second);
        // A goods kept per model ends with the sum of its model stocks, whatever its row says.
        const double goodsCount =
            counted.isEmpty()
                ? row.counted
                : stored(Sql::scalar(db, QStringLiteral("SELECT COALESCE(SUM(KC), 0) FROM XHKCMX_TAB WHERE SPBH = ?"),
                                     {row.goodsNo}));
        // A null model passed to setCounted addresses the goods itself rather than one of its
        // models.
        ledger.setCounted(row.goodsNo, QVariant(), goodsCount);
        // Marks the goods counted; later scans copy this mark into PDBS.
        ChangeMarks::update(db, QStringLiteral("SP_INFO"), QStringLiteral("SFPD = 1"), QStringLiteral("BH = ?"),
                            {row.goodsNo});
    }
    // One log entry covers the whole batch and carries the number of applied rows.
    OperationLog::record(db, {OperationLog::stockCorrection(),
                              {},
                              {},
                              QStringLiteral("盘点批次%1").arg(batch),
                              QStringLiteral("%1种商品按盘点数量入库存").arg(rows.size())});
    tx.commit();
    // Counts applied rows, so a goods scanned twice counts twice.
    return static_cast<int>(rows.size());
}

// A null PDSL stays null so "not entered" differs from a count of 0. PDBS becomes "是" or "否".
QVector<QVariantList> batchRows(const QSqlDatabase& db, int batch)
{
    QVector<QVariantList> out;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT SPBH, SPMC, PDSL, PDQSL, PDBS, PDSJ, HH FROM PDJL_TAB WHERE PC = ? "
                                           "ORDER BY HH, rowid"),
                            {batch});
    while (q.next()) {
        out << QVariantList{q.value(0),
                            q.value(1),
                            q.value(2).isNull() ? QVariant() : QVariant(stored(q.value(2))),
                            stored(q.value(3)),
                            q.value(4).toInt() != 0 ? QStringLiteral("是") : QStringLiteral("否"),
                            dateTimeText(q.value(5)),
                            q.value(6)};
    }
    return out;
}

// Runs the full statement from countsStatement; columns follow its select order, and a null PDSL
// stays null.
QVector<QVariantList> counts(const QSqlDatabase& db, const CountCriteria& c)
{
    const PagedRows::Statement statement = countsStatement(c);
    QVector<QVariantList> out;
    QSqlQuery q = Sql::exec(db, statement.sql, statement.binds);
    while (q.next()) {
        out << QVariantList{q.value(0),
                            q.value(1),
                            q.value(2),
                            stored(q.value(3)),
                            q.value(4).isNull() ? QVariant() : QVariant(stored(q.value(4))),
                            dateTimeText(q.value(5)),
                            q.value(6)};
    }
    return out;
}

// The range is half-open on ISO text: PDSJ at or after from, and before the day after to. With
// from and to on the same day, that whole day matches.
PagedRows::Statement countsStatement(const CountCriteria& c)
{
    // The second date counts whole: a count at 18:00 on that day is inside the range.
    QString sql =
        QStringLiteral("SELECT PC, SPBH, SPMC, PDQSL, PDSL, PDSJ, HH FROM PDJL_TAB WHERE PDSJ >= ? AND PDSJ < ?");
    QVariantList binds = {TextFormat::isoDate(c.from), TextFormat::isoDate(c.to.addDays(1))};
    // A blank batch adds no filter; non-blank text must be a whole number or the statement is
    // refused.
    if (!c.batch.trimmed().isEmpty()) {
        const std::optional<int> batch = wholeNumber(c.batch);
        if (!batch)
            throw UserError(QStringLiteral("盘点批次必须是整数：%1").arg(c.batch.trimmed()));
        sql += QStringLiteral(" AND PC = ?");
        binds << *batch;
    }
    // Goods number and name match exactly after trimming, not as patterns.
    if (!c.goodsNo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND SPBH = ?");
        binds << c.goodsNo.trimmed();
    }
    if (!c.goodsName.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND SPMC = ?");
        binds << c.goodsName.trimmed();
    }
    // PC, HH and then rowid give a fixed order, so pages read through the statement do not shift.
    sql += QStringLiteral(" ORDER BY PC, HH, rowid");
    return {sql, binds};
}

// Model rows are matched on batch, goods and line together, in insertion order.
QVector<QVariantList> modelCounts(const QSqlDatabase& db, int batch, const QString& goodsNo, int lineNo)
{
    QVector<QVariantList> out;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT XHMC, SBMC, PDSL, PDQSL FROM PDMX_TAB WHERE PC = ? AND SPBH = ? "
                                           "AND HH = ? ORDER BY rowid"),
                            {batch, goodsNo, lineNo});
    while (q.next())
        out << QVariantList{q.value(0), q.value(1), stored(q.value(2)), stored(q.value(3))};
    return out;
}

} // namespace Stocktake
