#include "cashier/Till.h"

#include "cashier/BasketModel.h"
#include "cashier/TillInput.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "common/TextFormat.h"
#include "data/ChangeMarks.h"
#include "data/DbError.h"
#include "data/Parameters.h"
#include "data/Sequences.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "data/TableSpecs.h"
#include "data/Transaction.h"
#include "goods/StockLedger.h"
#include "members/CardLedger.h"

#include <cmath>

namespace {

// Tendered amounts are typed to the fen; the sum of the lines may carry binary noise.
constexpr double AmountNoise = 1e-6;

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QVariant nullIfEmpty(const QVariant& v)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return QVariant();
    return v;
}

int wholePercent(const QVariant& v)
{
    return v.isNull() ? 100 : qRound(v.toDouble());
}

QDate paramDate(const QVariant& v)
{
    const QString t = text(v).trimmed();
    QDate date = TextFormat::fromIsoDate(t);
    if (!date.isValid())
        date = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return date;
}

// Basket lines are committed without waiting for the disk flush; everything else keeps the
// shop's full durability.
class LineWriteDurability
{
public:
    explicit LineWriteDurability(StatementCache& sql) : m_sql(sql)
    {
        m_sql.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    // Full durability back for everything after the line; a failure here is reported, since
    // a sale settled without it could be lost to a power cut.
    void restore()
    {
        m_sql.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        m_restored = true;
    }
    ~LineWriteDurability()
    {
        if (m_restored)
            return;
        try {
            m_sql.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        } catch (const DbError&) {
            // Already failing with the line's own error; the next line tries again.
        }
    }
    LineWriteDurability(const LineWriteDurability&) = delete;
    LineWriteDurability& operator=(const LineWriteDurability&) = delete;

private:
    StatementCache& m_sql;
    bool m_restored = false;
};

} // namespace

Till::Till(QObject* parent, const QString& connection)
    : QObject(parent), m_connection(connection), m_sql(&StatementCache::of(connection))
{
    m_model = new BasketModel(&m_lines, this);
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
    m_tendered = amount;
    recompute();
    Q_EMIT changed();
}

void Till::recompute()
{
    double total = 0;
    for (const BasketLine& line : m_lines)
        total += line.amount;
    m_total = total;
    m_change = m_tendered - m_total;
    if (std::abs(m_change) < AmountNoise / 1000)
        m_change = 0;
}

void Till::ensureEditable() const
{
    if (m_settled)
        throw TillError(QStringLiteral("本单已经保存，请开始下一笔交易"));
    if (m_receiptNo.isEmpty())
        throw TillError(QStringLiteral("没有打开的交易"));
}

// --- the open transaction ---------------------------------------------------------------

QString Till::recoverableReceipt() const
{
    const QSqlDatabase db = database();
    // Lines are only ever appended to the open basket, so the newest line belongs to it if
    // any basket is open; a receipt with a header is settled and never comes back.
    const QString receipt =
        text(Sql::scalar(db, QStringLiteral("SELECT DJH FROM SYSPMX_TAB ORDER BY rowid DESC LIMIT 1")));
    if (receipt.isEmpty())
        return QString();
    if (!Sql::scalar(db, QStringLiteral("SELECT 1 FROM SYJL_TAB WHERE DJH = ? LIMIT 1"), {receipt}).isNull())
        return QString();
    return receipt;
}

bool Till::receiptInUse(const QString& receiptNo) const
{
    const QSqlDatabase db = database();
    return !Sql::scalar(db, QStringLiteral("SELECT 1 FROM SYJL_TAB WHERE DJH = ? LIMIT 1"), {receiptNo}).isNull() ||
           !Sql::scalar(db, QStringLiteral("SELECT 1 FROM SYSPMX_TAB WHERE DJH = ? LIMIT 1"), {receiptNo}).isNull();
}

BasketLine Till::readLine(const QSqlQuery& q) const
{
    BasketLine line;
    line.rowid = q.value(0).toLongLong();
    line.goodsNo = text(q.value(1));
    line.barcode = text(q.value(2));
    line.name = text(q.value(3));
    line.modelNo = q.value(4);
    line.modelName = text(q.value(5));
    line.colourNo = q.value(6);
    line.colourName = text(q.value(7));
    line.quantity = qRound(q.value(8).toDouble());
    line.price = q.value(9).toDouble();
    line.percent = wholePercent(q.value(10));
    line.amount = q.value(11).toDouble();
    line.unitNo = q.value(12);
    line.unitName = text(q.value(13));
    line.rungUp = TextFormat::fromIsoDateTime(text(q.value(14)));
    return line;
}

void Till::loadLines(const QString& receiptNo)
{
    QSqlQuery q = Sql::exec(database(),
                            QStringLiteral("SELECT rowid, BH, TXM, MC, XHBH, XHMC, SBBH, SBMC, SL, DJ, ZK, JE, DWBH, "
                                           "DWMC, RQ FROM SYSPMX_TAB WHERE DJH = ? ORDER BY rowid"),
                            {receiptNo});
    QVector<BasketLine> lines;
    while (q.next())
        lines.append(readLine(q));
    m_lines = std::move(lines);
}

void Till::openTransaction()
{
    const QString recovered = recoverableReceipt();
    QString receipt = recovered;
    // The daily counter starts again at 1 whenever the date changes, also when the clock is
    // put back to a day that already has receipts; a number already on a receipt or a basket
    // would join two sales, so such numbers are passed over.
    while (receipt.isEmpty()) {
        receipt = text(Sequences::takeDaily(Sequences::Receipts, QStringLiteral("S"), database()));
        if (receipt.isEmpty())
            throw DbError(-1, QStringLiteral("收银单号无法生成：OBJ_ID 中缺少单据号的记录"));
        if (receiptInUse(receipt))
            receipt.clear();
    }

    m_model->beginReset();
    m_lines.clear();
    try {
        if (!recovered.isEmpty())
            loadLines(recovered);
    } catch (...) {
        m_model->endReset();
        throw;
    }
    m_receiptNo = receipt;
    m_recovered = !recovered.isEmpty();
    m_basketOpen = m_recovered;
    m_settled = false;
    m_member.reset();
    m_percent = 100;
    m_tendered = 0;
    m_assistant.clear();
    if (m_recovered)
        restoreCard();
    else
        rememberCard();
    recompute();
    m_model->endReset();
    Q_EMIT changed();
}

// The card of the open basket is kept beside it on this till, so that a basket brought back
// after a restart or a crash is settled as the member's sale it was, not as a walk-in's sale
// at the member's prices.
void Till::rememberCard() const
{
    LocalSettings::setValue(QStringLiteral("openBasket/receipt"), m_receiptNo);
    LocalSettings::setValue(QStringLiteral("openBasket/card"), cardNo());
}

void Till::restoreCard()
{
    if (LocalSettings::value(QStringLiteral("openBasket/receipt")).toString() != m_receiptNo)
        return;
    const QString card = LocalSettings::value(QStringLiteral("openBasket/card")).toString();
    if (card.isEmpty())
        return;
    const std::optional<MemberInfo> member = readMember(card);
    if (!member)
        return; // the card is gone: the basket comes back without it
    try {
        // The lines keep the prices they were rung up at; only the card and its discount return.
        m_percent = memberPercent(*member, 100);
        m_member = member;
    } catch (const TillError&) {
        // Its discount is no longer usable: the basket comes back without the card.
    }
}

// --- ringing up -------------------------------------------------------------------------

QVector<GoodsRow> Till::findGoods(const QString& code) const
{
    QVector<GoodsRow> rows;
    if (code.isEmpty())
        return rows; // an empty code would match every goods without a barcode
    // Ordered, so that a number clashing with another goods' barcode always finds the goods
    // stored first; only that goods' model rows are offered.
    QSqlQuery& q = m_sql->exec(
        QStringLiteral("SELECT A.BH, A.TXM, A.MC, B.XHBH, B.XHMC, B.SBBH, B.SBMC, A.LSJ, A.DWBH, A.DWMC, A.HYZK, "
                       "A.CXZK, B.KC, A.KC FROM SP_INFO A LEFT JOIN XHKCMX_TAB B ON A.BH = B.SPBH "
                       "WHERE A.BH = ? OR A.TXM = ? ORDER BY A.rowid, B.rowid"),
        {code, code});
    while (q.next()) {
        GoodsRow row;
        row.number = text(q.value(0));
        if (!rows.isEmpty() && row.number != rows.first().number)
            break;
        row.barcode = text(q.value(1));
        row.name = text(q.value(2));
        row.modelNo = q.value(3);
        row.modelName = text(q.value(4));
        row.colourNo = q.value(5);
        row.colourName = text(q.value(6));
        row.retailPrice = q.value(7).toDouble();
        row.unitNo = q.value(8);
        row.unitName = text(q.value(9));
        row.memberPercent = q.value(10).isNull() ? 100 : q.value(10).toDouble();
        row.promotionPercent = q.value(11).isNull() ? 100 : q.value(11).toDouble();
        row.modelStock = q.value(12).toDouble();
        row.goodsStock = q.value(13).toDouble();
        rows.append(row);
    }
    q.finish();
    return rows;
}

bool Till::promotionRuns(const QVariant& on, const QVariant& first, const QVariant& last, const QDateTime& now)
{
    if (text(on) != Parameters::yes())
        return false;
    const QDate start = paramDate(first);
    const QDate end = paramDate(last);
    if (!start.isValid() || !end.isValid())
        return false;
    // Whole days between the dates, as day counts with the time as a fraction; the
    // promotion runs while the distance from the start is within the span, so it also
    // counts on as many days before the start.
    const double span = std::floor(std::abs(double(start.daysTo(end))));
    const double fromStart = double(start.daysTo(now.date())) + double(now.time().msecsSinceStartOfDay()) / 86400000.0;
    return span >= std::floor(std::abs(fromStart));
}

int Till::linePercent(const GoodsRow& goods) const
{
    int percent = m_percent;
    if (m_member && m_member->mode == MemberInfo::memberPriceMode())
        percent = qRound(goods.memberPercent);
    QSqlQuery& q = m_sql->exec(QStringLiteral("SELECT VALUE1, VALUE2, VALUE3 FROM PARAMS_TAB WHERE P_ID = ?"),
                               {int(Parameters::Promotion)});
    const bool runs = q.next() && promotionRuns(q.value(0), q.value(1), q.value(2), Clock::now());
    q.finish();
    if (runs)
        percent = qRound(goods.promotionPercent);
    return percent;
}

void Till::insertLine(BasketLine& line, int branch)
{
    static const QStringList columns = {
        QStringLiteral("DJH"),  QStringLiteral("BH"),   QStringLiteral("TXM"),  QStringLiteral("MC"),
        QStringLiteral("XHBH"), QStringLiteral("XHMC"), QStringLiteral("SBBH"), QStringLiteral("SBMC"),
        QStringLiteral("SL"),   QStringLiteral("DJ"),   QStringLiteral("ZK"),   QStringLiteral("JE"),
        QStringLiteral("DWBH"), QStringLiteral("DWMC"), QStringLiteral("RQ"),   QStringLiteral("QYBH")};
    line.rowid = ChangeMarks::insert(
        database(), QStringLiteral("SYSPMX_TAB"), columns,
        {m_receiptNo, line.goodsNo, line.barcode, line.name, nullIfEmpty(line.modelNo),
         line.modelNo.isNull() ? QVariant() : QVariant(line.modelName), nullIfEmpty(line.colourNo),
         line.modelNo.isNull() ? QVariant() : QVariant(line.colourName), line.quantity, line.price, line.percent,
         line.amount, nullIfEmpty(line.unitNo), line.unitName, TextFormat::isoDateTime(line.rungUp), branch});
}

int Till::AddGoodsLine(const QString& code, int quantity, const ModelChooser& chooser, int* stock)
{
    ensureEditable();
    if (stock)
        *stock = 0;
    const int branch = currentBranch();
    const QVector<GoodsRow> rows = findGoods(code);
    if (rows.isEmpty())
        return NoSuchGoods;

    const GoodsRow& first = rows.first();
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
    line.amount = double(quantity) * ((first.retailPrice * double(percent)) / 100.0);
    line.rungUp = Clock::now();

    {
        // The line is written at once, so a crash of the program never loses it; the disk
        // flush is left to the next settlement (which flushes everything before it), so a
        // scan never waits for the disk. A power cut may cost the open basket's newest
        // lines, never a settled sale.
        LineWriteDurability relaxed(*m_sql);
        insertLine(line, branch);
        relaxed.restore();
    }
    m_model->beginAppend();
    m_lines.append(line);
    m_model->endAppend();
    m_basketOpen = true;
    recompute();
    Q_EMIT activity();
    Q_EMIT changed();
    return Added;
}

void Till::RepriceAllLines(int percent)
{
    ensureEditable();
    if (m_lines.isEmpty())
        return;
    QVector<BasketLine> lines = m_lines;
    {
        Transaction tx(database());
        for (BasketLine& line : lines) {
            line.percent = percent;
            line.amount = ((double(line.quantity) * line.price) * double(percent)) / 100.0;
            ChangeMarks::update(database(), QStringLiteral("SYSPMX_TAB"), QStringLiteral("ZK = ?, JE = ?"),
                                QStringLiteral("rowid = ?"), {line.percent, line.amount, line.rowid});
        }
        tx.commit();
    }
    m_lines = lines;
    for (int r = 0; r < m_lines.size(); ++r)
        m_model->rowChanged(r);
    recompute();
    Q_EMIT activity();
    Q_EMIT changed();
}

bool Till::deleteLine(int row)
{
    ensureEditable();
    if (!m_basketOpen || row < 0 || row >= m_lines.size())
        return false;
    Sql::exec(database(), QStringLiteral("DELETE FROM SYSPMX_TAB WHERE rowid = ?"), {m_lines.at(row).rowid});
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
    if (m_basketOpen && !m_receiptNo.isEmpty()) {
        Sql::exec(database(), QStringLiteral("DELETE FROM SYSPMX_TAB WHERE DJH = ?"), {m_receiptNo});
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
    if (!m_basketOpen || row < 0 || row >= m_lines.size())
        return false;
    BasketLine line = m_lines.at(row);
    line.price = price;
    line.amount = ((double(line.quantity) * price) * double(line.percent)) / 100.0;
    ChangeMarks::update(database(), QStringLiteral("SYSPMX_TAB"), QStringLiteral("DJ = ?, JE = ?"),
                        QStringLiteral("rowid = ?"), {line.price, line.amount, line.rowid});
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
    QSqlQuery q = Sql::exec(database(),
                            QStringLiteral("SELECT XHBH, XHMC, SBBH, SBMC, KC FROM XHKCMX_TAB WHERE SPBH = ? "
                                           "ORDER BY rowid"),
                            {goodsNo});
    while (q.next())
        rows.append({q.value(0), text(q.value(1)), q.value(2), text(q.value(3)), q.value(4).toDouble()});
    return rows;
}

bool Till::changeModel(int row, const ModelRow& model)
{
    ensureEditable();
    if (row < 0 || row >= m_lines.size())
        return false;
    BasketLine line = m_lines.at(row);
    line.modelNo = model.modelNo;
    line.modelName = model.modelName;
    line.colourNo = model.colourNo;
    line.colourName = model.colourName;
    ChangeMarks::update(
        database(), QStringLiteral("SYSPMX_TAB"), QStringLiteral("XHBH = ?, XHMC = ?, SBBH = ?, SBMC = ?"),
        QStringLiteral("rowid = ?"),
        {nullIfEmpty(line.modelNo), line.modelName, nullIfEmpty(line.colourNo), line.colourName, line.rowid});
    m_lines[row] = line;
    m_model->rowChanged(row);
    Q_EMIT activity();
    Q_EMIT changed();
    return true;
}

// --- member card ------------------------------------------------------------------------

bool Till::cardExists(const QString& cardNo, const QSqlDatabase& db)
{
    return CardLedger(db).exists(cardNo);
}

std::optional<MemberInfo> Till::readMember(const QString& cardNo) const
{
    return CardLedger(database()).read(cardNo);
}

int Till::memberPercent(const MemberInfo& m, int current)
{
    if (m.mode != MemberInfo::memberDiscountMode())
        return current;
    const double z = m.percent.toDouble();
    if (m.percent.isNull() || z != std::floor(z) || std::abs(z) > 1e6)
        throw TillError(QStringLiteral("会员卡的折扣“%1”不是有效的整数，此卡不能使用").arg(text(m.percent)));
    return int(z);
}

void Till::attachCard(const QString& cardNo)
{
    ensureEditable();
    const std::optional<MemberInfo> m = readMember(cardNo);
    if (!m)
        throw TillError(QStringLiteral("卡号：") + cardNo + QStringLiteral("不存在，请重新输入"));
    const int percent = memberPercent(*m, m_percent);
    RepriceAllLines(percent);
    m_member = m;
    m_percent = percent;
    rememberCard();
    recompute();
    Q_EMIT changed();
}

void Till::detachCard()
{
    ensureEditable();
    RepriceAllLines(100);
    m_member.reset();
    m_percent = 100;
    rememberCard();
    recompute();
    Q_EMIT changed();
}

QStringList Till::bareMemberLabels()
{
    return {QStringLiteral("卡号："),     QStringLiteral("持卡人："), QStringLiteral("卡类型："),
            QStringLiteral("优惠方式："), QStringLiteral("余额："),   QStringLiteral("折扣："),
            QStringLiteral("累积消费："), QStringLiteral("积分：")};
}

QStringList Till::memberLabels() const
{
    QStringList labels = bareMemberLabels();
    if (!m_member)
        return labels;
    const MemberInfo& m = *m_member;
    labels[0] += m.cardNo;
    labels[1] += m.holder;
    labels[2] += m.cardType;
    labels[3] += m.mode;
    labels[4] += TextFormat::amountText(m.balance);
    labels[5] += m.percent.isNull() ? QString() : TextFormat::amountText(m.percent.toDouble());
    labels[6] += TextFormat::amountText(m.spent);
    labels[7] += TextFormat::amountText(m.points);
    return labels;
}

// --- settlement -------------------------------------------------------------------------

SavedSale Till::SaveTransaction(const Payment& payment)
{
    ensureEditable();
    recompute();
    const QSqlDatabase db = database();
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

    const QString when = TextFormat::isoDateTime(sale.savedAt);
    // A return puts back what a sale takes: stock rises, sold counts and the member's
    // spending and points fall by what the sale would have added.
    const double sign = m_mode == SaleMode::Return ? -1.0 : 1.0;

    Transaction tx(db);
    sale.branch = currentBranch();
    ChangeMarks::insert(db, QStringLiteral("SYJL_TAB"),
                        {QStringLiteral("DJH"), QStringLiteral("LB"), QStringLiteral("SYSJ"), QStringLiteral("JYJE"),
                         QStringLiteral("ZK"), QStringLiteral("SKJE"), QStringLiteral("ZLJE"), QStringLiteral("SSWR"),
                         QStringLiteral("HYKH"), QStringLiteral("SYY"), QStringLiteral("DGY"), QStringLiteral("XJ"),
                         QStringLiteral("HYK"), QStringLiteral("XFQ"), QStringLiteral("MD"), QStringLiteral("YHK"),
                         QStringLiteral("HYKXJ"), QStringLiteral("QYBH")},
                        {sale.receiptNo, modeText(sale.mode), when, sale.total, sale.percent, sale.tendered,
                         sale.change, sale.rounding ? 1 : 0, sale.cardNo, sale.cashier, sale.assistant, payment.cash,
                         payment.cardPay, payment.voucher, payment.free, payment.bankCard, payment.memberCash,
                         sale.branch});

    const CardLedger cards(db);
    if (!sale.cardNo.isEmpty()) {
        sale.pointsAdded = pointsForAmount(sale.total, db);
        cards.creditSpending(sale.cardNo, sign * sale.total, sign * sale.pointsAdded, sale.savedAt);
    }

    const StockLedger stock(db);
    for (const BasketLine& line : sale.lines)
        stock.sell(line.goodsNo, line.modelNo, sign * double(line.quantity));

    CardHistoryRow history;
    history.cardNo = sale.cardNo;
    history.kind = CardHistoryKind::spending();
    history.receiptNo = sale.receiptNo;
    history.note = m_mode == SaleMode::Return ? QStringLiteral("退货") : QStringLiteral("消费");
    history.amount = sign * sale.total;
    history.operatorName = sale.cashier;
    history.when = sale.savedAt;
    cards.writeHistory(history);
    tx.commit();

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
    if (tendered + AmountNoise < m_total)
        throw TillError(QStringLiteral("实收金额小于应收金额，请确认输入是否正确"));
    m_tendered = tendered;
    recompute();
    Payment payment;
    if (m_member)
        payment.memberCash = m_total;
    else
        payment.cash = m_total;
    return SaveTransaction(payment);
}

SavedSale Till::settleMethods(double cash, double voucher, double free, double bankCard)
{
    ensureEditable();
    m_tendered = cash + voucher + free + bankCard;
    recompute();
    Payment payment;
    payment.cash = cash;
    payment.voucher = voucher;
    payment.free = free;
    payment.bankCard = bankCard;
    return SaveTransaction(payment);
}

double Till::cardPoints(const QString& cardNo) const
{
    return Sql::scalar(database(), QStringLiteral("SELECT JF FROM HY_INFO WHERE KH = ?"), {cardNo}).toDouble();
}

QStringList Till::staffNames() const
{
    QStringList names;
    QSqlQuery q = Sql::exec(database(), QStringLiteral("SELECT XM FROM STAFF_TAB ORDER BY rowid"));
    while (q.next())
        names << text(q.value(0));
    return names;
}
