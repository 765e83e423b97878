/*
 * Runs the till's open transaction. The basket lines are held in m_lines, shown through
 * BasketModel, and every change is written to StoredBasket before memory changes, so a basket
 * survives a crash. openTransaction must come first: it recovers the basket left open or takes a
 * fresh receipt number, and ensureEditable refuses edits without a number or after settlement.
 * Ringing up reads goods and models, prices each line through PriceRules and appends it;
 * repricing, deleting, price changes and cancelling wrap their database write in
 * OperationLog::logged. Settlement builds a SavedSale from the state in memory and hands it to
 * Settlement::save, which closes the basket until the next openTransaction.
 */
#include "cashier/Till.h"

#include "cashier/BasketModel.h"
#include "cashier/PriceRules.h"
#include "cashier/SavedReceipts.h"
#include "cashier/Settlement.h"
#include "cashier/StoredBasket.h"
#include "common/Clock.h"
#include "common/Session.h"
#include "common/StoredNumber.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/OperationLog.h"
#include "data/Operators.h"
#include "data/Parameters.h"
#include "data/PasswordHash.h"
#include "data/Rights.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "data/WalCheckpointer.h"
#include "goods/GoodsCode.h"
#include "members/CardLedger.h"
#include "members/CardVocabulary.h"

#include <algorithm>
#include <cmath>

namespace {

// Tendered amounts are typed to the fen; the sum of the lines may carry binary noise.
constexpr double AmountNoise = 1e-6;

using TextFormat::text;

// A goods row whose price or percentage is not a usable number is refused by name.
[[noreturn]] void badGoodsNumber(const QString& number, const QString& name, const QString& column,
                                 const QVariant& value)
{
    // The message names the goods, the column and the stored text, so the cashier knows which
    // goods record to correct.
    throw TillError(QStringLiteral("商品“%1 %2”的%3“%4”不是有效的数字，此商品不能销售，请在商品资料中改正")
                        .arg(number, name, column, text(value)));
}

} // namespace

Till::Till(QObject* parent, const QString& connection)
    : QObject(parent), m_connection(connection), m_sql(&StatementCache::of(connection)),
      m_basket(std::make_unique<StoredBasket>(connection))
{
    // BasketModel reads m_lines through a pointer, so every change to m_lines is wrapped in the
    // model's begin and end calls, or followed by rowChanged.
    m_model = new BasketModel(&m_lines, this);
    // The connection's checkpointer waits for the till to be quiet.
    connect(this, &Till::activity, this, [this] { WalCheckpointer::noteActivityOn(m_connection); });
}

Till::~Till() = default;

QSqlDatabase Till::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

int Till::currentBranch() const
{
    return ChangeMarks::ownBranch(database());
}

QString Till::modeText(SaleMode mode)
{
    return mode == SaleMode::Return ? QStringLiteral("退货") : QStringLiteral("销售");
}

void Till::setTenderedAmount(double amount)
{
    // The amount is not checked here; settleSingle and settleMethods check what they are given.
    m_tendered = amount;
    recompute();
    Q_EMIT changed();
}

void Till::setMode(SaleMode mode)
{
    // Leaving return mode for sale drops the link to the sale receipt, but only while no line is
    // in the basket; with lines it throws before anything changes.
    if (mode == SaleMode::Sale && !m_returnOf.isEmpty() && isOpen()) {
        if (!m_lines.isEmpty())
            throw TillError(QStringLiteral("本单是小票%1的退货，请先结算或取消交易").arg(m_returnOf));
        m_returnOf.clear();
    }
    const SaleMode before = m_mode;
    m_mode = mode;
    // The state row is written only when isOpen() holds and the mode actually changed; if the
    // write fails, the previous mode is restored before the error goes on.
    if (!isOpen() || before == mode)
        return;
    try {
        saveState();
    } catch (...) {
        m_mode = before;
        throw;
    }
    Q_EMIT activity();
}

void Till::recompute()
{
    double total = 0;
    for (const BasketLine& line : m_lines)
        total += line.amount;
    m_total = total;
    m_change = m_tendered - m_total;
    // Sums of fen amounts carry binary noise: lines of 0.1 and 0.2 add to 0.30000000000000004, so
    // 0.3 tendered would leave a change of about -5.5e-17; anything below a billionth is made
    // exactly 0. A change can also be negative when less than the total has been tendered.
    if (std::abs(m_change) < AmountNoise / 1000)
        m_change = 0;
}

void Till::ensureEditable() const
{
    // Every edit and every settlement calls this first.
    if (m_settled)
        throw TillError(QStringLiteral("本单已经保存，请开始下一笔交易"));
    if (m_receiptNo.isEmpty())
        throw TillError(QStringLiteral("没有打开的交易"));
}

// Writes the state row of m_receiptNo from the card, mode, transaction percent and return link now
// in memory; the caller decides whether this happens inside a transaction.
void Till::saveState()
{
    StoredBasket::State state;
    state.cardNo = cardNo();
    state.mode = m_mode;
    state.percent = m_percent;
    state.returnOf = m_returnOf;
    m_basket->saveState(m_receiptNo, state);
}

// --- the open transaction ---------------------------------------------------------------

void Till::openTransaction()
{
    // An empty result makes openBasket take a new receipt number.
    openBasket(m_basket->recoverableReceipt());
}

void Till::openBasket(const QString& recovered)
{
    QString receipt = recovered;
    // The daily counter starts again at 1 whenever the date changes, also when the clock is
    // put back to a day that already has receipts; a number already on a receipt or a basket
    // would join two sales, so such numbers are passed over.
    while (receipt.isEmpty()) {
        // An empty number means the counter has no record to take from; it is refused rather than
        // tried again without end.
        receipt = text(Sequences::takeDaily(Sequences::Receipts, QStringLiteral("S"), database()));
        if (receipt.isEmpty())
            throw DbError(-1, QStringLiteral("收银单号无法生成：OBJ_ID 中缺少单据号的记录"));
        // Clearing the number sends the loop round for the next one.
        if (m_basket->receiptInUse(receipt))
            receipt.clear();
    }

    QVector<BasketLine> lines;
    std::optional<StoredBasket::State> state;
    std::optional<MemberInfo> member;
    // Lines, state and card are read back only for a recovered basket; a new basket starts empty.
    if (!recovered.isEmpty()) {
        lines = m_basket->load(recovered);
        state = m_basket->state(recovered);
        if (state && !state->cardNo.isEmpty())
            member = readMember(state->cardNo);
        // A card gone, disabled or past its period meanwhile: the basket comes back without it.
        if (member) {
            try {
                CardLedger::checkUsable(*member);
            } catch (const CardError&) {
                member.reset();
            }
        }
    }
    {
        // The state of one basket only; a new basket starts in the mode in force.
        StoredBasket::State next;
        if (state) {
            next = *state;
            // A recovered basket whose card was dropped also falls back to a transaction percent
            // of 100.
            if (!member) {
                next.cardNo = QStringLiteral("");
                next.percent = 100;
            }
        } else {
            next.mode = m_mode;
        }
        // Forgetting every other non-held state row and writing this one commit together, so
        // afterwards only this receipt's state stands beside the held baskets'.
        Transaction tx(database());
        m_basket->keepOnlyState(receipt);
        m_basket->saveState(receipt, next);
        tx.commit();
        state = next;
    }

    // Memory is replaced only once the database writes have succeeded; a throw above leaves the
    // previous basket in place.
    m_model->beginReset();
    m_lines = std::move(lines);
    m_receiptNo = receipt;
    m_recovered = !recovered.isEmpty();
    // A new basket counts as open only from its first line, which showAppended marks.
    m_basketOpen = m_recovered;
    m_settled = false;
    m_member = member;
    m_percent = state->percent;
    m_mode = state->mode;
    m_returnOf = m_recovered ? state->returnOf : QString();
    m_tendered = 0;
    m_assistant.clear();
    m_cardPassword = QVariant();
    m_cardPasswordFailures = 0;
    // Only after m_member is set, since the extras are read for its card.
    if (m_member)
        readCardExtras(m_member->cardNo);
    recompute();
    m_model->endReset();
    Q_EMIT changed();
}

void Till::forgetDatabase()
{
    // Clears every per-basket value without touching the database and leaves no receipt number, so
    // ensureEditable refuses edits until openTransaction; the mode is kept.
    m_returnOf.clear();
    m_model->beginReset();
    m_lines.clear();
    m_receiptNo.clear();
    m_recovered = false;
    m_basketOpen = false;
    m_settled = false;
    m_member.reset();
    m_percent = 100;
    m_tendered = 0;
    m_change = 0;
    m_assistant.clear();
    m_cardPassword = QVariant();
    m_lastTotal = 0;
    m_lastTendered = 0;
    m_lastChange = 0;
    recompute();
    m_model->endReset();
    Q_EMIT changed();
}

// --- ringing up -------------------------------------------------------------------------

QVector<GoodsRow> Till::findGoods(const QString& code) const
{
    QVector<GoodsRow> rows;
    const std::optional<QString> number = GoodsCode::goodsNumber(database(), code);
    if (!number)
        return rows;
    // The LEFT JOIN gives one row per model of the goods, or a single row with null model columns
    // when it has none; the goods columns repeat on every row.
    QSqlQuery& q = m_sql->exec(
        QStringLiteral("SELECT A.BH, A.TXM, A.MC, B.XHBH, B.XHMC, B.SBBH, B.SBMC, A.LSJ, A.DWBH, A.DWMC, A.HYZK, "
                       "A.CXZK, B.KC, A.KC FROM SP_INFO A LEFT JOIN XHKCMX_TAB B ON A.BH = B.SPBH "
                       "WHERE A.BH = ? ORDER BY A.rowid, B.rowid"),
        {*number});
    QVariant badValue;
    QString badColumn;
    while (q.next()) {
        GoodsRow row;
        row.number = text(q.value(0));
        row.barcode = text(q.value(1));
        row.name = text(q.value(2));
        row.modelNo = q.value(3);
        row.modelName = text(q.value(4));
        row.colourNo = q.value(5);
        row.colourName = text(q.value(6));
        const std::optional<double> price = StoredNumber::read(q.value(7));
        const std::optional<int> member = PriceRules::storedPercent(q.value(10));
        const std::optional<int> promotion = PriceRules::storedPercent(q.value(11));
        // The price must be a non-negative number and both percentages readable; the first bad
        // value in that order is the one reported.
        if (!price || *price < 0) {
            badColumn = QStringLiteral("零售价（LSJ）");
            badValue = q.value(7);
        } else if (!member) {
            badColumn = QStringLiteral("会员价折扣（HYZK）");
            badValue = q.value(10);
        } else if (!promotion) {
            badColumn = QStringLiteral("促销折扣（CXZK）");
            badValue = q.value(11);
        }
        if (!badColumn.isEmpty()) {
            // The shared statement from m_sql is finished before the throw so it is not left
            // active.
            q.finish();
            badGoodsNumber(row.number, row.name, badColumn, badValue);
        }
        row.retailPrice = *price;
        row.unitNo = q.value(8);
        row.unitName = text(q.value(9));
        row.memberPercent = *member;
        row.promotionPercent = *promotion;
        // An unreadable stock figure reads as 0 rather than refusing the goods.
        row.modelStock = StoredNumber::read(q.value(12), 0).value_or(0);
        row.goodsStock = StoredNumber::read(q.value(13), 0).value_or(0);
        rows.append(row);
    }
    q.finish();
    return rows;
}

bool Till::promotionRuns(const QVariant& on, const QVariant& first, const QVariant& last, const QDateTime& now)
{
    return PriceRules::promotionRuns(on, first, last, now);
}

bool Till::promotionRunsNow() const
{
    QSqlQuery& q = m_sql->exec(QStringLiteral("SELECT VALUE1, VALUE2, VALUE3 FROM PARAMS_TAB WHERE P_ID = ?"),
                               {int(Parameters::Promotion)});
    // A missing parameter row means no promotion; the row is read on each call, so a change of
    // settings counts from the next line priced.
    const bool runs = q.next() && PriceRules::promotionRuns(q.value(0), q.value(1), q.value(2), Clock::now());
    q.finish();
    return runs;
}

int Till::linePercent(const GoodsRow& goods) const
{
    PriceRules::Context context;
    context.transactionPercent = m_percent;
    // Member pricing applies only to a card in member-price mode; the goods' stored percentages
    // are rounded before PriceRules combines them with the transaction percent.
    context.memberPrice = m_member && m_member->mode == MemberInfo::memberPriceMode();
    context.promotion = promotionRunsNow();
    return PriceRules::linePercent(qRound(goods.memberPercent), qRound(goods.promotionPercent), context);
}

int Till::addGoodsLine(const QString& code, int quantity, const ModelChooser& chooser, int* stock)
{
    // Returns NoSuchGoods, ChooserCancelled or Added. stock, when given, receives the stock shown
    // to the cashier and is 0 when no goods are found.
    ensureEditable();
    if (m_mode == SaleMode::Return) {
        // A return linked to a receipt takes its lines only through addReturnLine; a return
        // without a receipt needs the right.
        if (!m_returnOf.isEmpty())
            throw TillError(QStringLiteral("本单按小票%1退货，请从该小票中选择商品").arg(m_returnOf));
        if (!operatorHolds(ReturnWithoutReceiptRight))
            throw TillError(QStringLiteral("没有小票的退货需要“收银--退货”权限，请输入原销售小票单号"));
    }
    if (stock)
        *stock = 0;
    const int branch = currentBranch();
    const QVector<GoodsRow> rows = findGoods(code);
    if (rows.isEmpty())
        return NoSuchGoods;

    const GoodsRow& first = rows.first();
    // Priced from the first row, since the goods columns are the same on each row of the join.
    const int percent = linePercent(first);

    BasketLine line;
    line.goodsNo = first.number;
    line.barcode = first.barcode;
    line.name = first.name;
    line.unitNo = first.unitNo;
    line.unitName = first.unitName;
    if (first.hasModel()) {
        // The stock shown is the first model row's, read before the choice.
        if (stock)
            *stock = qRound(first.modelStock);
        QVector<ModelRow> models;
        models.reserve(rows.size());
        for (const GoodsRow& r : rows)
            models.append({r.modelNo, r.modelName, r.colourNo, r.colourName, r.modelStock});
        const std::optional<int> chosen =
            chooser ? chooser(QStringLiteral("商品名称：") + first.name, models) : std::optional<int>();
        // A missing chooser, a cancel or an index outside the model rows ends without anything
        // written.
        if (!chosen || *chosen < 0 || *chosen >= models.size())
            return ChooserCancelled;
        const ModelRow& m = models.at(*chosen);
        line.modelNo = m.modelNo;
        line.modelName = m.modelName;
        line.colourNo = m.colourNo;
        line.colourName = m.colourName;
    } else if (stock) {
        *stock = qRound(first.goodsStock);
    }
    line.quantity = quantity;
    line.price = first.retailPrice;
    line.percent = percent;
    line.amount = PriceRules::newLineAmount(quantity, first.retailPrice, percent);
    line.rungUp = Clock::now();

    // Written before it is shown; if the insert throws, the basket in memory is unchanged.
    m_basket->insert(m_receiptNo, line, branch);
    showAppended(line);
    return Added;
}

void Till::repriceAllLines(int percent)
{
    // Sets one percent on every line without looking at member or promotion rates; the transaction
    // percent passed on stays the current one. The log entry carries the new percentage as text,
    // such as 90%.
    ensureEditable();
    if (m_lines.isEmpty())
        return;
    QVector<BasketLine> lines = m_lines;
    for (BasketLine& line : lines) {
        line.percent = percent;
        line.amount = PriceRules::lineAmount(line.quantity, line.price, percent);
    }
    OperationLog::logged(database(), {OperationLog::discount(), m_receiptNo, {}, {}, QStringLiteral("%1%").arg(percent)},
                         [&] { storeRepricing(lines, m_member, m_percent); });
}

QVector<BasketLine> Till::repricedLines(const std::optional<MemberInfo>& member, int percent) const
{
    PriceRules::Context context;
    context.transactionPercent = percent;
    context.memberPrice = member && member->mode == MemberInfo::memberPriceMode();
    context.promotion = promotionRunsNow();
    // Works on a copy, so nothing changes until storeRepricing stores it.
    QVector<BasketLine> lines = m_lines;
    for (BasketLine& line : lines) {
        int memberPercent = 100;
        int promotionPercent = 100;
        // The goods' own percentages are read only when member pricing or a promotion applies;
        // otherwise both stay 100 and only the transaction percent counts.
        if (context.memberPrice || context.promotion) {
            QSqlQuery& q =
                m_sql->exec(QStringLiteral("SELECT MC, HYZK, CXZK FROM SP_INFO WHERE BH = ?"), {line.goodsNo});
            if (q.next()) {
                const std::optional<int> m = PriceRules::storedPercent(q.value(1));
                const std::optional<int> p = PriceRules::storedPercent(q.value(2));
                const QString name = text(q.value(0));
                const QVariant hyzk = q.value(1);
                const QVariant cxzk = q.value(2);
                // Finished before either check may throw, since the statement comes from the
                // shared cache.
                q.finish();
                if (!m)
                    badGoodsNumber(line.goodsNo, name, QStringLiteral("会员价折扣（HYZK）"), hyzk);
                if (!p)
                    badGoodsNumber(line.goodsNo, name, QStringLiteral("促销折扣（CXZK）"), cxzk);
                memberPercent = *m;
                promotionPercent = *p;
            } else {
                q.finish(); // goods gone from the catalogue: only the transaction discount applies
            }
        }
        line.percent = PriceRules::linePercent(memberPercent, promotionPercent, context);
        line.amount = PriceRules::lineAmount(line.quantity, line.price, line.percent);
    }
    return lines;
}

void Till::repriceByRules()
{
    ensureEditable();
    storeRepricing(repricedLines(m_member, m_percent), m_member, m_percent);
}

void Till::storeRepricing(const QVector<BasketLine>& repriced, const std::optional<MemberInfo>& member, int percent)
{
    // What a sale's customer paid is what its return refunds: a card or discount given now
    // changes no line of a return against a receipt.
    const QVector<BasketLine> lines = m_returnOf.isEmpty() ? repriced : m_lines;
    {
        // The lines' new amounts and the card they were priced for go together, so that a
        // crash never leaves a basket at member prices without its member, or the reverse.
        Transaction tx(database());
        for (const BasketLine& line : lines)
            m_basket->updateAmount(line);
        StoredBasket::State state;
        state.cardNo = member ? member->cardNo : QStringLiteral("");
        state.mode = m_mode;
        state.percent = percent;
        state.returnOf = m_returnOf;
        m_basket->saveState(m_receiptNo, state);
        tx.commit();
    }
    // Memory takes the new lines, card and percent only after the commit, and the model is told of
    // each row.
    m_lines = lines;
    m_member = member;
    m_percent = percent;
    for (int r = 0; r < m_lines.size(); ++r)
        m_model->rowChanged(r);
    recompute();
    Q_EMIT activity();
    Q_EMIT changed();
}

bool Till::deleteLine(int row)
{
    ensureEditable();
    // Returns false, with nothing logged, for an index out of range or a basket not yet marked
    // open.
    if (!m_basketOpen || row < 0 || row >= m_lines.size())
        return false;
    const BasketLine& gone = m_lines.at(row);
    // The log records the line's quantity and amount; the row is removed from the database inside
    // the logged call and leaves the model only once that succeeds.
    OperationLog::logged(database(),
                         {OperationLog::lineDeleted(), m_receiptNo, gone.goodsNo,
                          QStringLiteral("数量%1，金额%2").arg(gone.quantity).arg(TextFormat::amountText(gone.amount)), {}},
                         [&] { m_basket->remove(gone.rowid); });
    m_model->beginRemove(row);
    m_lines.removeAt(row);
    m_model->endRemove();
    recompute();
    Q_EMIT activity();
    Q_EMIT changed();
    return true;
}

void Till::cancelTransaction()
{
    ensureEditable();
    // With no basket open nothing is written and only the figures are refreshed; otherwise the
    // lines are removed and a return link is cleared inside the logged call. The receipt number
    // stays, so the same basket takes new lines.
    if (m_basketOpen && !m_receiptNo.isEmpty()) {
        OperationLog::logged(database(),
                             {OperationLog::basketCancelled(), m_receiptNo, {},
                              QStringLiteral("%1行，金额%2").arg(m_lines.size()).arg(TextFormat::amountText(m_total)), {}},
                             [&] {
                                 m_basket->removeAll(m_receiptNo);
                                 if (!m_returnOf.isEmpty()) {
                                     m_returnOf.clear();
                                     saveState();
                                 }
                             });
        m_model->beginReset();
        m_lines.clear();
        m_model->endReset();
        Q_EMIT activity();
    }
    recompute();
    Q_EMIT changed();
}

bool Till::changePrice(int row, double price)
{
    ensureEditable();
    if (!m_returnOf.isEmpty())
        throw TillError(QStringLiteral("按小票退货按原价退款，不能更改单价"));
    if (!m_basketOpen || row < 0 || row >= m_lines.size())
        return false;
    // The line keeps its percent; only the price and the amount recomputed from it change, and the
    // log records the old and new price.
    BasketLine line = m_lines.at(row);
    const double before = line.price;
    line.price = price;
    line.amount = PriceRules::lineAmount(line.quantity, price, line.percent);
    OperationLog::logged(database(),
                         {OperationLog::priceChange(), m_receiptNo, line.goodsNo, TextFormat::amountText(before),
                          TextFormat::amountText(price)},
                         [&] { m_basket->updatePrice(line); });
    m_lines[row] = line;
    m_model->rowChanged(row);
    recompute();
    Q_EMIT activity();
    Q_EMIT changed();
    return true;
}

QVector<ModelRow> Till::modelsOf(const QString& goodsNo) const
{
    QVector<ModelRow> rows;
    // A local query through Sql::exec rather than the shared statement cache; an unreadable stock
    // reads as 0.
    QSqlQuery q = Sql::exec(database(),
                            QStringLiteral("SELECT XHBH, XHMC, SBBH, SBMC, KC FROM XHKCMX_TAB WHERE SPBH = ? "
                                           "ORDER BY rowid"),
                            {goodsNo});
    while (q.next())
        rows.append({q.value(0), text(q.value(1)), q.value(2), text(q.value(3)),
                     StoredNumber::read(q.value(4), 0).value_or(0)});
    return rows;
}

bool Till::changeModel(int row, const ModelRow& model)
{
    ensureEditable();
    // Unlike deleteLine and changePrice this needs no open-basket mark and is not logged; amounts
    // do not move, so there is no recompute.
    if (row < 0 || row >= m_lines.size())
        return false;
    BasketLine line = m_lines.at(row);
    line.modelNo = model.modelNo;
    line.modelName = model.modelName;
    line.colourNo = model.colourNo;
    line.colourName = model.colourName;
    m_basket->updateModel(line);
    m_lines[row] = line;
    m_model->rowChanged(row);
    Q_EMIT activity();
    Q_EMIT changed();
    return true;
}

// --- settlement -------------------------------------------------------------------------

SavedSale Till::saveTransaction(const Payment& payment)
{
    ensureEditable();
    // Non-finite or negative amounts are refused; a value down to -AmountNoise passes, so
    // -0.0000001 left by typed sums counts as zero.
    for (double amount :
         {payment.cash, payment.cardPay, payment.voucher, payment.free, payment.bankCard, payment.memberCash}) {
        if (!std::isfinite(amount) || amount < -AmountNoise) // binary noise of typed amounts is no negative
            throw TillError(QStringLiteral("付款金额不能为负数，请重新输入"));
    }
    if (payment.cardPay > 0 && !cardCanPay())
        throw TillError(QStringLiteral("只有储值卡和储折卡可以用卡内余额付款"));
    // Recomputed so the total and change saved match the lines now held.
    recompute();
    SavedSale sale;
    sale.receiptNo = m_receiptNo;
    sale.mode = m_mode;
    sale.savedAt = Clock::now();
    sale.lines = m_lines;
    sale.total = m_total;
    sale.tendered = m_tendered;
    sale.change = m_change;
    sale.percent = m_percent;
    sale.cardNo = cardNo();
    sale.cashier = Session::instance().operatorName();
    sale.assistant = m_assistant;
    sale.rounding = m_rounding;
    sale.payment = payment;
    // The return link is saved only in return mode.
    sale.returnOf = m_mode == SaleMode::Return ? m_returnOf : QString();
    try {
        Settlement::save(database(), sale);
    } catch (const CardError& e) {
        throw TillError(e.text());
    }

    // From here ensureEditable refuses every edit until the next openTransaction; the last figures
    // are kept apart from the basket's own.
    m_settled = true;
    m_lastTotal = sale.total;
    m_lastTendered = sale.tendered;
    m_lastChange = sale.change;
    Q_EMIT activity();
    return sale;
}

SavedSale Till::settleSingle(double tendered)
{
    ensureEditable();
    recompute();
    if (!std::isfinite(tendered))
        throw TillError(QStringLiteral("实收金额不是有效的数字，请重新输入"));
    // The tendered amount must cover the total within AmountNoise: a total of 10.00 with 9.9999995
    // tendered passes.
    if (tendered + AmountNoise < m_total)
        throw TillError(QStringLiteral("实收金额小于应收金额，请确认输入是否正确"));
    m_tendered = tendered;
    recompute();
    Payment payment;
    // The whole total is booked as member cash when a card is on the basket and as cash otherwise;
    // the change is tendered minus total.
    if (m_member)
        payment.memberCash = m_total;
    else
        payment.cash = m_total;
    return saveTransaction(payment);
}

SavedSale Till::settleMethods(double cash, double voucher, double free, double bankCard, double cardPay)
{
    ensureEditable();
    Payment payment;
    payment.cash = cash;
    payment.voucher = voucher;
    payment.free = free;
    payment.bankCard = bankCard;
    payment.cardPay = cardPay;
    for (double amount : {cash, voucher, free, bankCard, cardPay}) {
        if (!std::isfinite(amount) || amount < -AmountNoise) // binary noise of typed amounts is no negative
            throw TillError(QStringLiteral("付款金额不能为负数，请重新输入"));
    }
    if (cardPay > 0) {
        if (!cardCanPay())
            throw TillError(QStringLiteral("只有储值卡和储折卡可以用卡内余额付款"));
        if (cardPasswordLocked())
            throw TillError(cardLockedText());
        const std::optional<double> balance = cardBalance();
        if (!balance)
            throw TillError(QStringLiteral("会员卡“%1”的余额不是有效的数字，不能用卡付款").arg(cardNo()));
        // The balance bounds a card payment only in sale mode; a card payment of 100.0000005
        // against a balance of 100 passes.
        if (m_mode == SaleMode::Sale && cardPay > *balance + AmountNoise)
            throw TillError(QStringLiteral("会员卡付款%1元超过卡内余额%2元")
                                .arg(TextFormat::amountText(cardPay), TextFormat::amountText(*balance)));
    }
    // Tendered is the sum of all methods, so cash 50 and card 30 against a total of 72.50 leave a
    // change of 7.50.
    m_tendered = cash + voucher + free + bankCard + cardPay;
    recompute();
    return saveTransaction(payment);
}

double Till::cardPoints(const QString& cardNo) const
{
    const std::optional<MemberInfo> card = readMember(cardNo);
    // An unknown card reads as 0 points.
    return card ? card->points : 0;
}

QVector<ReturnLimits::Line> Till::returnableLines(const QString& saleNo) const
{
    return ReturnLimits::of(saleNo, m_receiptNo, database());
}

void Till::addReturnLine(const QString& saleNo, int index, int quantity)
{
    ensureEditable();
    // One return basket takes lines from a single sale receipt and is not mixed with lines
    // returned without a receipt.
    if (m_mode != SaleMode::Return)
        throw TillError(QStringLiteral("请先切换到退货状态"));
    if (!m_returnOf.isEmpty() && m_returnOf != saleNo)
        throw TillError(QStringLiteral("本单按小票%1退货，一张退货单只对应一张销售小票").arg(m_returnOf));
    if (m_returnOf.isEmpty() && !m_lines.isEmpty())
        throw TillError(QStringLiteral("本单已有不按小票退货的商品，请先结算或取消"));
    const QVector<ReturnLimits::Line> lines = returnableLines(saleNo);
    if (index < 0 || index >= lines.size())
        throw TillError(QStringLiteral("小票%1上没有这一行商品").arg(saleNo));
    const ReturnLimits::Line& from = lines.at(index);
    // The quantity must lie between 1 and what is still left to return on that receipt line.
    if (quantity <= 0 || quantity > from.left())
        throw TillError(QStringLiteral("小票%1上的“%2”售出%3件，最多还能退%4件")
                            .arg(saleNo, from.sold.name)
                            .arg(from.soldQuantity)
                            .arg(std::max(0, from.left())));

    BasketLine line = from.sold;
    // -1 until insert sets the rowid of the new line.
    line.rowid = -1;
    line.quantity = quantity;
    // The last ones back refund what is left of the amount paid, so that cents of rounding
    // never add up to more than the customer paid.
    double refunded = 0;
    // With paid 10.00 and unitPaid 3.3333 on a line of 3, returning 1 refunds 3.33; returning the
    // last 2 afterwards refunds 10.00 − 3.33 = 6.67.
    if (quantity == from.left()) {
        refunded = from.paid - std::round(from.unitPaid() * from.returned * 100) / 100;
    } else {
        refunded = std::round(from.unitPaid() * quantity * 100) / 100;
    }
    line.amount = refunded;
    line.rungUp = Clock::now();

    std::optional<MemberInfo> member = m_member;
    // The original sale's card is looked up only for the first returned line and taken only when
    // no card is already on the basket.
    const std::optional<SavedSale> sale = m_returnOf.isEmpty() ? SavedReceipts::load(saleNo, database()) : std::nullopt;
    if (sale && !sale->cardNo.isEmpty() && !member)
        member = readMember(sale->cardNo); // the card the sale credited is the one the return debits
    // The link first: a line never stands in the basket without the sale it came from. (A
    // line is written outside any transaction, for the speed of its disk flush.)
    const QString linkedBefore = m_returnOf;
    const std::optional<MemberInfo> memberBefore = m_member;
    m_returnOf = saleNo;
    m_member = member;
    try {
        saveState();
        m_basket->insert(m_receiptNo, line, currentBranch());
    } catch (...) {
        m_returnOf = linkedBefore;
        m_member = memberBefore;
        try {
            saveState();
        } catch (...) { // the first failure is the one to report
        }
        throw;
    }
    showAppended(line);
}

void Till::showAppended(const BasketLine& line)
{
    // Called only after the line is in the database; the basket is marked open here, which enables
    // deleting and price changes.
    m_model->beginAppend();
    m_lines.append(line);
    m_model->endAppend();
    m_basketOpen = true;
    recompute();
    Q_EMIT activity();
    Q_EMIT changed();
}

bool Till::operatorHolds(int right) const
{
    // Checked against the session's current operator on each call.
    return Operators::holdsRight(database(), Session::instance().operatorName(), right);
}

PrinterPort::Result Till::openDrawer(QString* error)
{
    // The right is checked before anything is sent, and the opening is logged only when the kick
    // was written.
    if (!operatorHolds(Rights::TillDrawer))
        throw TillError(QStringLiteral("%1没有开钱箱的权限").arg(Session::instance().operatorName()));
    const PrinterPort::Result sent = PrinterPort::send(PrinterPort::drawerKick(), error);
    if (sent == PrinterPort::Result::Written)
        OperationLog::drawerOpened(database(), QStringLiteral("收银开钱箱"));
    return sent;
}

QStringList Till::staffNames() const
{
    QStringList names;
    // Names in the order the staff rows were stored.
    QSqlQuery q = Sql::exec(database(), QStringLiteral("SELECT XM FROM STAFF_TAB ORDER BY rowid"));
    while (q.next())
        names << text(q.value(0));
    return names;
}
