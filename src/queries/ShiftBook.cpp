/*
 * Keeps the shift records of this till and branch in JB_TAB and works out what each shift took in.
 * read turns one row into a Shift, and while the shift still runs it recomputes the figures live
 * through figuresSince from the receipt, card and operation-log tables. begin, close and
 * endUncounted each open a Transaction, look up the open shift through running(), end it through
 * store, then commit. A closed shift keeps its figures in FigureColumns, which store writes in
 * figureValues order. ShiftReport turns a Shift into report lines and printer bytes.
 */
#include "queries/ShiftBook.h"

#include "common/Clock.h"
#include "common/Gbk.h"
#include "common/TextFormat.h"
#include "common/UserError.h"
#include "data/ChangeMarks.h"
#include "data/OperationLog.h"
#include "data/Sql.h"
#include "data/Transaction.h"

#include <QSqlQuery>

namespace {

// ChangeMarks insert and update take the table by this name, while the SELECT statements here
// spell JB_TAB out inline.
const QString Table = QStringLiteral("JB_TAB");

// The stored figures of a closed shift, in the order of the list below.
const char* const FigureColumns[] = {"XSBS", "XSJE", "THBS", "THJE", "XJ",   "XFQ", "YHK", "HYK",
                                     "MD",   "CKXJ", "TKXJ", "KXCS", "BYJ",  "YSXJ", "CE"};

// Yields one value per FigureColumns entry in the same order: thirteen plain figures, then
// expected cash and the difference. The last two are stored for the record only; read() never
// reads them back, and Shift derives them again from the others.
QVariantList figureValues(const Shift& s)
{
    const ShiftFigures& f = s.figures;
    return {f.sales,     f.salesAmount, f.returns,  f.returnsAmount,  f.cash,
            f.voucher,   f.bankCard,    f.memberCard, f.waived,       f.deposits,
            f.refunds,   f.drawerOpenings, f.startFloat, f.expectedCash(), s.difference()};
}

// Columns 0 to 7 are fixed, and the figure columns follow from index 8 (XSBS) to 22 (CE), which
// read() depends on. The text ends in "WHERE " so that the caller's condition completes it.
QString selectShift()
{
    QString sql = QStringLiteral("SELECT BH, QYBH, SYJ, CZY, KSSJ, JSSJ, SSXJ, LXBYJ");
    for (const char* c : FigureColumns)
        sql += QStringLiteral(", ") + QString::fromLatin1(c);
    return sql + QStringLiteral(" FROM JB_TAB WHERE ");
}

// A NULL column converts to 0, so a figure never stored reads as zero.
double number(const QSqlQuery& q, int i)
{
    return q.value(i).toDouble();
}

} // namespace

ShiftBook::ShiftBook(const QSqlDatabase& db) : m_db(db) {}

// Only the first row counts, so a caller's condition must order rows when several can match. A
// running shift's row has no stored figures, since they are written only when it ends. Its figures
// are therefore rebuilt from its start, keeping only the float read from BYJ.
std::optional<Shift> ShiftBook::read(const QString& where, const QVariantList& binds) const
{
    QSqlQuery q = Sql::exec(m_db, selectShift() + where, binds);
    if (!q.next())
        return std::nullopt;
    Shift s;
    s.number = q.value(0).toString();
    s.branch = q.value(1).toInt();
    s.till = q.value(2).toString();
    s.operatorName = q.value(3).toString();
    s.start = TextFormat::fromIsoDateTime(q.value(4).toString());
    // A NULL JSSJ leaves end invalid, and isRunning() treats that as a shift still open.
    if (!q.value(5).isNull())
        s.end = TextFormat::fromIsoDateTime(q.value(5).toString());
    // A NULL SSXJ leaves counted empty, the same state close() records for a handover without a
    // count.
    if (!q.value(6).isNull())
        s.counted = number(q, 6);
    s.floatLeft = number(q, 7);
    ShiftFigures& f = s.figures;
    f.sales = q.value(8).toInt();
    f.salesAmount = number(q, 9);
    f.returns = q.value(10).toInt();
    f.returnsAmount = number(q, 11);
    f.cash = number(q, 12);
    f.voucher = number(q, 13);
    f.bankCard = number(q, 14);
    f.memberCard = number(q, 15);
    f.waived = number(q, 16);
    f.deposits = number(q, 17);
    f.refunds = number(q, 18);
    f.drawerOpenings = q.value(19).toInt();
    f.startFloat = number(q, 20);
    if (s.isRunning())
        f = figuresSince(s.start, f.startFloat);
    return s;
}

std::optional<Shift> ShiftBook::running() const
{
    // Newest start first, so if this till and branch ever had two open shifts, the later one is
    // taken.
    return read(QStringLiteral("JSSJ IS NULL AND SYJ = ? AND QYBH = ? ORDER BY KSSJ DESC"),
                {OperationLog::tillName(), ChangeMarks::ownBranch(m_db)});
}

std::optional<Shift> ShiftBook::find(const QString& number, int branch) const
{
    return read(QStringLiteral("BH = ? AND QYBH = ?"), {number, branch});
}

// Sums per receipt kind since start for this branch. Cash is XJ + HYKXJ less any overpayment,
// because change leaves the drawer. For a receipt with JYJE 95 paid with XJ 100 and nothing else,
// the payments exceed the total by 5, so 95 counts as cash.
ShiftFigures ShiftBook::figuresSince(const QDateTime& start, double startFloat) const
{
    ShiftFigures f;
    f.startFloat = startFloat;
    const QString from = TextFormat::isoDateTime(start);
    const int branch = ChangeMarks::ownBranch(m_db);
    // A payment beyond the total is change, and change is handed out in cash.
    QSqlQuery q = Sql::exec(
        m_db,
        QStringLiteral("SELECT LB, COUNT(*), SUM(JYJE), SUM(XJ + HYKXJ - CASE WHEN XJ + HYKXJ + HYK + XFQ + MD + YHK > "
                       "JYJE THEN XJ + HYKXJ + HYK + XFQ + MD + YHK - JYJE ELSE 0 END), SUM(XFQ), SUM(YHK), SUM(HYK), "
                       "SUM(MD) FROM SYJL_TAB WHERE SYSJ >= ? AND QYBH = ? GROUP BY LB"),
        {from, branch});
    while (q.next()) {
        // Only rows with LB "退货" are returns, and every other kind counts as sales. Returns add to
        // their own count and amount, but they subtract from each payment figure. For example,
        // sales cash 300 and returns cash 40 give cash 260.
        const bool isReturn = q.value(0).toString() == QStringLiteral("退货");
        const double sign = isReturn ? -1.0 : 1.0;
        if (isReturn) {
            f.returns += q.value(1).toInt();
            f.returnsAmount += number(q, 2);
        } else {
            f.sales += q.value(1).toInt();
            f.salesAmount += number(q, 2);
        }
        f.cash += sign * number(q, 3);
        f.voucher += sign * number(q, 4);
        f.bankCard += sign * number(q, 5);
        f.memberCard += sign * number(q, 6);
        f.waived += sign * number(q, 7);
    }
    // Deposits of a card refunded are negative: money leaving the card and the till.
    f.deposits = Sql::scalar(m_db,
                             QStringLiteral("SELECT COALESCE(SUM(CKJE), 0) FROM HYXFJL_TAB WHERE XFLX = ? AND "
                                            "XFRQ >= ? AND QYBH = ?"),
                             {QStringLiteral("存款记录"), from, branch})
                     .toDouble();
    // Refund rows hold negative CKJE, and negating them makes refunds positive, which
    // expectedCash() then subtracts. A refund row of -50 gives refunds 50 and lowers expected cash
    // by 50.
    f.refunds = -Sql::scalar(m_db,
                             QStringLiteral("SELECT COALESCE(SUM(CKJE), 0) FROM HYXFJL_TAB WHERE XFLX = ? AND "
                                            "XFRQ >= ? AND QYBH = ?"),
                             {QStringLiteral("退卡"), from, branch})
                     .toDouble();
    // Counted by till name rather than branch, from the operation log's entries for opening the
    // drawer without a sale.
    f.drawerOpenings = Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM CZRZ_TAB WHERE CZ = ? AND SJ >= ? AND SYJ = ?"),
                                   {OperationLog::drawerWithoutSale(), from, OperationLog::tillName()})
                           .toInt();
    return f;
}

// The lookup and the insert share one transaction. If the open shift is this operator's, it is
// returned as it is and nothing is written. Someone else's open shift is ended now without a
// count, leaves its own start float, and hands that float on. With no open shift, the float comes
// from LXBYJ of this till's latest closed shift.
Shift ShiftBook::begin(const QString& operatorName) const
{
    Transaction tx(m_db);
    std::optional<Shift> current = running();
    if (current && current->operatorName == operatorName)
        return *current;
    double startFloat = 0;
    if (current) {
        startFloat = current->figures.startFloat;
        current->end = Clock::now();
        current->floatLeft = startFloat;
        store(*current);
    } else {
        startFloat = Sql::scalar(m_db,
                                 QStringLiteral("SELECT LXBYJ FROM JB_TAB WHERE SYJ = ? AND QYBH = ? AND JSSJ IS NOT "
                                                "NULL ORDER BY JSSJ DESC LIMIT 1"),
                                 {OperationLog::tillName(), ChangeMarks::ownBranch(m_db)})
                         .toDouble();
    }
    Shift s;
    s.start = Clock::now();
    s.till = OperationLog::tillName();
    s.operatorName = operatorName;
    s.branch = ChangeMarks::ownBranch(m_db);
    // "B" + day + till + the day's count at this till, as receipts are numbered by day.
    const QString prefix =
        QStringLiteral("B") + s.start.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-") + s.till + QStringLiteral("-");
    // Counts numbers in this branch whose first prefix.size() characters equal the prefix. If two
    // shifts already carry it today, the new number is the prefix followed by 3.
    const int earlier = Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM JB_TAB WHERE QYBH = ? AND substr(BH, 1, ?) = ?"),
                                    {s.branch, prefix.size(), prefix})
                            .toInt();
    s.number = prefix + QString::number(earlier + 1);
    // Figures from this moment, so only the float is nonzero unless rows share the same timestamp.
    s.figures = figuresSince(s.start, startFloat);
    // Only identity, start and float are inserted. JSSJ stays NULL, which marks the shift as
    // running, and the figure columns wait for store().
    ChangeMarks::insert(m_db, Table,
                        {QStringLiteral("BH"), QStringLiteral("QYBH"), QStringLiteral("SYJ"), QStringLiteral("CZY"),
                         QStringLiteral("KSSJ"), QStringLiteral("BYJ")},
                        {s.number, s.branch, s.till, s.operatorName, TextFormat::isoDateTime(s.start), startFloat});
    // Nothing is committed if any step above throws.
    tx.commit();
    return s;
}

// Opens no transaction of its own; begin, close and endUncounted call it inside theirs. s.end must
// already be set. The binds follow the placeholders: JSSJ, SSXJ and LXBYJ, then the fifteen
// figures, then BH and QYBH for the WHERE clause.
Shift ShiftBook::store(const Shift& s) const
{
    QString assignments = QStringLiteral("JSSJ = ?, SSXJ = ?, LXBYJ = ?");
    // An empty count binds NULL, which read() turns back into an uncounted shift.
    QVariantList binds = {TextFormat::isoDateTime(s.end), s.counted ? QVariant(*s.counted) : QVariant(),
                          s.floatLeft};
    for (const char* c : FigureColumns)
        assignments += QStringLiteral(", ") + QString::fromLatin1(c) + QStringLiteral(" = ?");
    binds << figureValues(s) << s.number << s.branch;
    ChangeMarks::update(m_db, Table, assignments, QStringLiteral("BH = ? AND QYBH = ?"), binds);
    return s;
}

// Fails before writing anything when no shift runs. The figures stored and logged are the live
// ones running() just computed. The log entry gives the expected cash, and then either the counted
// cash with the difference, or a note that no count was made.
Shift ShiftBook::close(std::optional<double> counted, double floatLeft) const
{
    Transaction tx(m_db);
    std::optional<Shift> current = running();
    if (!current)
        throw UserError(QStringLiteral("当前没有进行中的班次"));
    current->end = Clock::now();
    current->counted = counted;
    current->floatLeft = floatLeft;
    store(*current);
    OperationLog::record(m_db,
                         {OperationLog::handover(), current->number, {},
                          QStringLiteral("应有现金%1").arg(TextFormat::amountText(current->figures.expectedCash())),
                          counted ? QStringLiteral("实点现金%1，差额%2")
                                        .arg(TextFormat::amountText(*counted), TextFormat::amountText(current->difference()))
                                  : QStringLiteral("未点现金")},
                         current->operatorName);
    tx.commit();
    return *current;
}

// Unlike close(), it writes no operation-log entry. The float left equals the float the shift
// started with.
void ShiftBook::endUncounted() const
{
    Transaction tx(m_db);
    std::optional<Shift> current = running();
    if (!current)
        return;
    current->end = Clock::now();
    current->floatLeft = current->figures.startFloat;
    store(*current);
    tx.commit();
}

// KSSJ is compared as text between the range's two strings, with both ends inclusive. An empty
// operator adds no filter. The column order differs from selectShift: the figures come right after
// JSSJ, with SSXJ and LXBYJ last.
QueryResult ShiftBook::list(const DateRange& range, const QString& operatorName) const
{
    QString sql = QStringLiteral("SELECT BH, QYBH, SYJ, CZY, KSSJ, JSSJ");
    for (const char* c : FigureColumns)
        sql += QStringLiteral(", ") + QString::fromLatin1(c);
    sql += QStringLiteral(", SSXJ, LXBYJ FROM JB_TAB WHERE KSSJ >= ? AND KSSJ <= ?");
    QVariantList binds = {range.fromText(), range.toText()};
    if (!operatorName.isEmpty()) {
        sql += QStringLiteral(" AND CZY = ?");
        binds << operatorName;
    }
    QSqlQuery q = Sql::exec(m_db, sql + QStringLiteral(" ORDER BY KSSJ DESC"), binds);
    return QueryResult::read(q);
}

namespace ShiftReport {

// A running shift gets the "current" title and "in progress" as its end. A counted shift shows the
// count and the difference. A closed, uncounted shift says it was not counted, and a running one
// shows neither. The float left appears only once the shift is closed.
QStringList lines(const Shift& s)
{
    const auto amount = [](double v) { return TextFormat::amountText(v); };
    const ShiftFigures& f = s.figures;
    QStringList out;
    out << (s.isRunning() ? QStringLiteral("当前班次情况") : QStringLiteral("交班报表"));
    out << QStringLiteral("班次：") + s.number;
    out << QStringLiteral("收银员：") + s.operatorName;
    out << QStringLiteral("收银机：") + s.till;
    out << QStringLiteral("开始时间：") + TextFormat::dateTimeText(s.start);
    out << QStringLiteral("结束时间：") + (s.isRunning() ? QStringLiteral("进行中") : TextFormat::dateTimeText(s.end));
    out << QStringLiteral("销售：%1笔，金额%2").arg(f.sales).arg(amount(f.salesAmount));
    out << QStringLiteral("退货：%1笔，金额%2").arg(f.returns).arg(amount(f.returnsAmount));
    out << QStringLiteral("现金：") + amount(f.cash);
    out << QStringLiteral("消费券：") + amount(f.voucher);
    out << QStringLiteral("银行卡：") + amount(f.bankCard);
    out << QStringLiteral("会员卡：") + amount(f.memberCard);
    out << QStringLiteral("免单：") + amount(f.waived);
    out << QStringLiteral("会员卡存款（现金）：") + amount(f.deposits);
    out << QStringLiteral("退卡退款（现金）：") + amount(f.refunds);
    out << QStringLiteral("备用金：") + amount(f.startFloat);
    out << QStringLiteral("应有现金：") + amount(f.expectedCash());
    if (s.counted) {
        out << QStringLiteral("实点现金：") + amount(*s.counted);
        out << QStringLiteral("差额：") + amount(s.difference());
    } else if (!s.isRunning()) {
        out << QStringLiteral("实点现金：未点");
    }
    out << QStringLiteral("无销售开钱箱：%1次").arg(f.drawerOpenings);
    if (!s.isRunning())
        out << QStringLiteral("留下备用金：") + amount(s.floatLeft);
    return out;
}

// Each line is GBK-encoded and ended with CRLF. Three blank lines follow at the end.
QByteArray printerBytes(const Shift& shift)
{
    QByteArray bytes;
    for (const QString& line : lines(shift))
        bytes += Gbk::encode(line) + "\r\n";
    return bytes + "\r\n\r\n\r\n";
}

} // namespace ShiftReport
