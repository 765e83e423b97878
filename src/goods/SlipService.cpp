/*
 * Builds purchase and return slips in memory and writes them in one go. findGoods and modelRowsOf
 * supply a goods and its model rows, each at quantity 0. makeLine turns the typed quantity and
 * price into a checked SlipLine. returnShortfalls lets a return be checked against current stock
 * beforehand. confirmSlip opens a Transaction, takes a fresh slip number, and inserts the header,
 * lines and model rows through ChangeMarks. It moves stock through StockLedger with the kind's
 * sign and commits only after every line is written.
 */
#include "goods/SlipService.h"

#include "common/Clock.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/Transaction.h"
#include "goods/GoodsCode.h"
#include "goods/StockLedger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A whole number typed by the user; nothing for anything else.
std::optional<int> wholeNumber(const QString& text)
{
    // Refuses non-numbers, fractions such as 2.5, and magnitudes past int's maximum. Negative
    // whole numbers such as -3 pass.
    const std::optional<double> n = TextFormat::parseNumber(text);
    if (!n || std::floor(*n) != *n || std::fabs(*n) > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*n);
}

bool slipNumberInUse(const QSqlDatabase& db, const QString& number)
{
    // A number counts as used if any of the three slip tables holds it, so stray lines or model
    // rows without a header also block it.
    return Sql::scalar(db,
                       QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM JTH_TAB WHERE DJH = ?) "
                                      "OR EXISTS (SELECT 1 FROM JTHMX_TAB WHERE DJH = ?) "
                                      "OR EXISTS (SELECT 1 FROM JTHXHMX_TAB WHERE DJH = ?)"),
                       {number, number, number})
        .isValid();
}

// The day's next slip number. The counter restarts every day, and a clock put back to a
// day that already has slips would hand out a number in use; such numbers are passed over.
QString newSlipNumber(const QSqlDatabase& db)
{
    // Each pass asks Sequences for another daily number. The loop ends only with an unused number
    // or a throw.
    for (;;) {
        const QVariant number = Sequences::takeDaily(Sequences::Slips, QStringLiteral("H-"), db);
        // A null result means the counter record is absent.
        if (number.isNull())
            throw DbError(-1, QStringLiteral("货单号无法生成：OBJ_ID 中缺少货单号的记录"));
        if (!slipNumberInUse(db, number.toString()))
            return number.toString();
    }
}

} // namespace

namespace SlipService {

QStringList supplierNames(const QSqlDatabase& db)
{
    QStringList names;
    // Ordered by BH, with rowid breaking ties.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT MC FROM GYS_TAB ORDER BY BH, rowid"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<SlipGoods> findGoods(const QSqlDatabase& db, const QString& code)
{
    // The typed code is first resolved to a goods number. A code that resolves but has no SP_INFO
    // row still yields nothing.
    const std::optional<QString> number = GoodsCode::goodsNumber(db, code);
    if (!number)
        return std::nullopt;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT BH, MC, KC, LSJ FROM SP_INFO WHERE BH = ? LIMIT 1"), {*number});
    if (!q.next())
        return std::nullopt;
    SlipGoods goods;
    goods.number = q.value(0).toString();
    goods.name = q.value(1).toString();
    // A missing or unreadable KC or LSJ becomes 0.
    goods.stock = StoredNumber::read(q.value(2), 0.0).value_or(0);
    goods.retailPrice = StoredNumber::read(q.value(3), 0.0).value_or(0);
    return goods;
}

QList<SlipModelRow> modelRowsOf(const QSqlDatabase& db, const QString& goodsNo)
{
    QList<SlipModelRow> rows;
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral(
            "SELECT XHBH, XHMC, SBBH, SBMC FROM XHKCMX_TAB WHERE SPBH = ? AND XHBH IS NOT NULL ORDER BY rowid"),
        {goodsNo});
    while (q.next()) {
        SlipModelRow row;
        row.modelNo = q.value(0);
        row.modelName = q.value(1).toString();
        row.colourNo = q.value(2);
        row.colourName = q.value(3).toString();
        rows << row;
    }
    return rows;
}

SlipLine makeLine(const SlipGoods& goods, const QString& quantityText, const QString& priceText,
                  const QList<SlipModelRow>& models)
{
    SlipLine line;
    line.goodsNo = goods.number;
    line.goodsName = goods.name;
    line.models = models;

    // The sum includes rows left at 0, which add nothing.
    int modelSum = 0;
    for (const SlipModelRow& m : models)
        modelSum += m.quantity;
    // With model rows 3 and 2, an empty field gives 5 and a typed 5 is accepted. A typed 6 is
    // refused.
    if (quantityText.trimmed().isEmpty()) {
        if (models.isEmpty())
            throw UserError(QStringLiteral("请输入数量"));
        line.quantity = modelSum;
    } else {
        const std::optional<int> quantity = wholeNumber(quantityText);
        if (!quantity)
            throw UserError(QStringLiteral("数量必须是整数：%1").arg(quantityText.trimmed()));
        line.quantity = *quantity;
        if (!models.isEmpty() && line.quantity != modelSum)
            throw UserError(QStringLiteral("数量%1与各型号数量的合计%2不符，请核对").arg(line.quantity).arg(modelSum));
    }
    // For goods with models, a total of 0 means every model was left at 0.
    if (line.quantity == 0)
        throw UserError(models.isEmpty() ? QStringLiteral("数量不能为0") : QStringLiteral("请输入各型号的数量"));

    if (priceText.trimmed().isEmpty())
        throw UserError(QStringLiteral("请输入进货单价"));
    const std::optional<double> price = TextFormat::parseNumber(priceText);
    if (!price)
        throw UserError(QStringLiteral("进货单价必须是数字：%1").arg(priceText.trimmed()));
    // A price of 0 is accepted. The price need not be a whole number.
    if (*price < 0)
        throw UserError(QStringLiteral("进货单价不能为负数"));
    line.price = *price;
    // Rows left at 0 are not part of the line.
    line.models.erase(
        std::remove_if(line.models.begin(), line.models.end(), [](const SlipModelRow& m) { return m.quantity == 0; }),
        line.models.end());
    return line;
}

// Each line contributes quantity × price, so 3 at 12.5 adds 37.5.
double total(const QList<SlipLine>& lines)
{
    double sum = 0;
    for (const SlipLine& l : lines)
        sum += l.amount();
    return sum;
}

QList<StockShortfall> returnShortfalls(const QSqlDatabase& db, const QList<SlipLine>& lines)
{
    // One entry per goods, in order of first appearance. KC is read once per goods, and returned
    // adds up across lines. With stock 5 and lines of 3 and 4, returned is 7 and after() is -2, so
    // the entry is kept.
    QList<StockShortfall> goods;
    for (const SlipLine& line : lines) {
        auto it = std::find_if(goods.begin(), goods.end(),
                               [&line](const StockShortfall& g) { return g.goodsNo == line.goodsNo; });
        if (it == goods.end()) {
            StockShortfall g;
            g.goodsNo = line.goodsNo;
            g.goodsName = line.goodsName;
            g.stock = StoredNumber::read(
                          Sql::scalar(db, QStringLiteral("SELECT KC FROM SP_INFO WHERE BH = ?"), {line.goodsNo}), 0.0)
                          .value_or(0);
            goods << g;
            it = goods.end() - 1;
        }
        it->returned += line.quantity;
    }
    // Goods whose stock stays at or above 0 are dropped, leaving only the shortfalls.
    goods.erase(std::remove_if(goods.begin(), goods.end(), [](const StockShortfall& g) { return g.after() >= 0; }),
                goods.end());
    return goods;
}

QString confirmSlip(const QSqlDatabase& db, const SlipHeader& header, const QList<SlipLine>& lines)
{
    if (lines.isEmpty())
        throw UserError(QStringLiteral("货单中没有商品，请先录入商品"));
    // The kind is checked before the transaction, so an unknown kind takes no slip number.
    int sign = 0;
    if (header.kind == SlipKind::purchase())
        sign = 1;
    else if (header.kind == SlipKind::giveBack())
        sign = -1;
    else
        throw UserError(QStringLiteral("类别只能是“进货”或“退货”"));

    // The slip number is taken inside the transaction, so the counter step belongs to the same
    // all-or-nothing write.
    Transaction tx(db);
    const QString number = newSlipNumber(db);
    // JHRQ is always the day of confirming. RLSJ takes the picker's date, or today when the picker
    // holds no valid date.
    const QDate enteredOn = header.enteredOn.isValid() ? header.enteredOn : Clock::today();
    ChangeMarks::insert(db, QStringLiteral("JTH_TAB"),
                        {QStringLiteral("DJH"), QStringLiteral("DJLB"), QStringLiteral("GYS"), QStringLiteral("JHRQ"),
                         QStringLiteral("RLR"), QStringLiteral("RLSJ"), QStringLiteral("JE")},
                        {number, header.kind, header.supplier, TextFormat::isoDate(Clock::today()), header.enteredBy,
                         TextFormat::isoDate(enteredOn), total(lines)});

    const StockLedger ledger(db);
    // HH counts from 1 in list order and links each line to its model rows.
    int lineNo = 0;
    for (const SlipLine& line : lines) {
        ++lineNo;
        // Existence is checked again inside the transaction, because the goods may have been
        // deleted since the line was built.
        if (!Sql::scalar(db, QStringLiteral("SELECT 1 FROM SP_INFO WHERE BH = ?"), {line.goodsNo}).isValid())
            throw UserError(QStringLiteral("商品“%1”已不存在，货单没有保存").arg(line.goodsNo));
        int modelSum = 0;
        for (const SlipModelRow& m : line.models)
            modelSum += m.quantity;
        // The sum is checked again here because a line need not have come from makeLine.
        if (!line.models.isEmpty() && modelSum != line.quantity)
            throw UserError(QStringLiteral("商品“%1”的数量与各型号数量的合计不符，货单没有保存").arg(line.goodsNo));

        ChangeMarks::insert(db, QStringLiteral("JTHMX_TAB"),
                            {QStringLiteral("DJH"), QStringLiteral("HH"), QStringLiteral("SPBH"),
                             QStringLiteral("SPMC"), QStringLiteral("SL"), QStringLiteral("JHJ"), QStringLiteral("JE")},
                            {number, lineNo, line.goodsNo, line.goodsName, line.quantity, line.price, line.amount()});
        // Goods without models move only the goods' stock, with a null model number.
        if (line.models.isEmpty()) {
            ledger.receive(line.goodsNo, QVariant(), double(sign * line.quantity));
            continue;
        }
        // Each model row moves its model's stock and, with it, the goods' stock, so the
        // goods keep the sum of their models.
        for (const SlipModelRow& m : line.models) {
            // Each model must still exist for this goods, or the whole slip is refused.
            if (!Sql::scalar(db, QStringLiteral("SELECT 1 FROM XHKCMX_TAB WHERE SPBH = ? AND XHBH = ?"),
                             {line.goodsNo, m.modelNo})
                     .isValid())
                throw UserError(
                    QStringLiteral("商品“%1”的型号“%2”已不存在，货单没有保存").arg(line.goodsNo, m.modelName));
            ChangeMarks::insert(
                db, QStringLiteral("JTHXHMX_TAB"),
                {QStringLiteral("DJH"), QStringLiteral("HH"), QStringLiteral("SPBH"), QStringLiteral("XHBH"),
                 QStringLiteral("XHMC"), QStringLiteral("SBBH"), QStringLiteral("SBMC"), QStringLiteral("SL")},
                {number, lineNo, line.goodsNo, m.modelNo, m.modelName, m.colourNo, m.colourName, m.quantity});
            // A return multiplies by -1, so returning 2 of a model takes 2 from that model and
            // from the goods.
            ledger.receive(line.goodsNo, m.modelNo, double(sign * m.quantity));
        }
    }
    // Nothing above is committed until this line, after every line and model row has been written.
    tx.commit();
    return number;
}

} // namespace SlipService
