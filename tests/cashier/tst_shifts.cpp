#include "TillCase.h"
#include "TillFixture.h"
#include "common/LocalSettings.h"
#include "common/UserError.h"
#include "data/MigrationWork.h"
#include "data/OperationLog.h"
#include "data/Rights.h"
#include "data/Transaction.h"
#include "members/CardDesk.h"
#include "queries/OperationLogQuery.h"
#include "queries/ShiftBook.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace TillFixture;

// Shifts and their report against a real shop: what a shift took in by each way of payment,
// the cash the drawer should hold, the count and the handover; the operation log written
// inside the action's transaction.
class TestShifts : public QObject, private TillCase
{
    Q_OBJECT

    static void at(int hour, int minute) { Clock::set(QDateTime(QDate(2009, 7, 15), QTime(hour, minute))); }
    static double scalar(const char* sql) { return value(QString::fromUtf8(sql)).toDouble(); }

    // A stored-value card with money on it.
    static void storedCard(const QString& kh, double balance)
    {
        card(kh, "不优惠", 100);
        Sql::exec("UPDATE HY_INFO SET GKLX = '储值卡', KNJE = ? WHERE KH = ?", {balance, kh});
    }

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { end(); }

    // Sales in cash with change, over several methods, a return, a deposit, a card refund
    // and a drawer opening: each figure is the sum over the shift's rows, cash is what stayed
    // in the drawer, and a short count shows as a negative difference. Rows from before the
    // shift do not count.
    void reportAddsUpTheShiftsRows()
    {
        const ShiftBook book(Sql::db());
        at(8, 0);
        book.begin(QStringLiteral("李四"));
        at(8, 30);
        add("1001");
        m_till->settleSingle(100); // 李四's sale, in the shift before
        m_till->openTransaction();
        at(9, 0);
        book.close(100, 200); // leaves a float of 200

        at(9, 5);
        const Shift started = book.begin(QStringLiteral("张三"));
        QCOMPARE(started.figures.startFloat, 200.0);
        add("1001");
        m_till->settleSingle(150); // cash 100, change 50
        m_till->openTransaction();
        add("1001");
        add("1002");
        m_till->settleMethods(20, 30, 0, 100); // 150: cash 20, voucher 30, bank card 100
        m_till->openTransaction();
        add("1002");
        m_till->settleMethods(100, 0, 0, 0); // 50 paid with 100 in cash: 50 change
        m_till->openTransaction();
        m_till->setMode(SaleMode::Return);
        add("1002");
        m_till->settleSingle(50); // 50 back in cash
        m_till->openTransaction();
        storedCard(QStringLiteral("801"), 0);
        storedCard(QStringLiteral("802"), 30);
        const CardDesk desk(Sql::db());
        desk.deposit(QStringLiteral("801"), 80, {}, QStringLiteral("张三"));
        desk.refund(QStringLiteral("802"), 30, QStringLiteral("张三"));
        OperationLog::record(Sql::db(), {OperationLog::drawerWithoutSale(), {}, {}, {}, {}});

        const ShiftFigures f = book.running()->figures;
        QCOMPARE(f.sales, 3);
        QCOMPARE(f.salesAmount, 100.0 + 150 + 50);
        QCOMPARE(f.returns, 1);
        QCOMPARE(f.returnsAmount, 50.0);
        QCOMPARE(f.cash, 100.0 + 20 + 50 - 50);
        QCOMPARE(f.voucher, 30.0);
        QCOMPARE(f.bankCard, 100.0);
        QCOMPARE(f.memberCard, 0.0);
        QCOMPARE(f.deposits, 80.0);
        QCOMPARE(f.refunds, 30.0);
        QCOMPARE(f.drawerOpenings, 1);
        QCOMPARE(f.expectedCash(), 200.0 + 120 + 80 - 30);

        at(17, 0);
        const Shift closed = book.close(360, 100);
        QCOMPARE(closed.difference(), -10.0);
        QVERIFY(!book.running());
        // Stored with the shift, marked for upload, and the handover is in the log.
        QCOMPARE(scalar("SELECT YSXJ FROM JB_TAB WHERE CZY = '张三'"), 370.0);
        QCOMPARE(scalar("SELECT CE FROM JB_TAB WHERE CZY = '张三'"), -10.0);
        QCOMPARE(scalar("SELECT XJ FROM JB_TAB WHERE CZY = '张三'"), 120.0);
        QCOMPARE(value("SELECT JSSJ FROM JB_TAB WHERE CZY = '张三'").toString(), QStringLiteral("2009-07-15 17:00:00"));
        QCOMPARE(m_shop->count("JB_TAB", "UP_STATE = '待更新'"), 2);
        QCOMPARE(m_shop->count("CZRZ_TAB", "CZ = ? AND CZY = ?", {OperationLog::handover(), QStringLiteral("张三")}), 1);
        // The stored report reads back as it was printed.
        const std::optional<Shift> again = book.find(closed.number, closed.branch);
        QVERIFY(again);
        QCOMPARE(ShiftReport::lines(*again), ShiftReport::lines(closed));
        QVERIFY(ShiftReport::lines(closed).contains(QStringLiteral("差额：-10")));
        QCOMPARE(book.begin(QStringLiteral("李四")).figures.startFloat, 100.0);
    }

    // The same operator logging in again goes on with the shift; someone else's running shift
    // (a crash, no handover) ends uncounted with its float carried over; the end of the program
    // closes it; closing with none running is refused.
    void shiftFollowsTheOperator()
    {
        const ShiftBook book(Sql::db());
        QVERIFY_THROWS_EXCEPTION(UserError, book.close(0, 0));
        at(8, 0);
        const Shift first = book.begin(QStringLiteral("张三"));
        at(9, 0);
        QCOMPARE(book.begin(QStringLiteral("张三")).number, first.number);
        book.close(50, 40);
        at(10, 0);
        book.begin(QStringLiteral("张三"));
        at(11, 0);
        const Shift other = book.begin(QStringLiteral("李四"));
        QCOMPARE(other.figures.startFloat, 40.0);
        QCOMPARE(m_shop->count("JB_TAB"), 3);
        QCOMPARE(m_shop->count("JB_TAB", "CZY = '张三' AND JSSJ = '2009-07-15 11:00:00' AND SSXJ IS NULL"), 1);
        at(12, 0);
        book.endUncounted();
        QVERIFY(!book.running());
        QCOMPARE(scalar("SELECT LXBYJ FROM JB_TAB WHERE CZY = '李四'"), 40.0);
        book.endUncounted(); // nothing runs: nothing happens
        // Shifts started in the same second are still told apart.
        const QString first12 = book.begin(QStringLiteral("王五")).number;
        QVERIFY(book.begin(QStringLiteral("赵六")).number != first12);
        const QueryResult listed = book.list(DateRange::wholeDays(QDate(2009, 7, 15), QDate(2009, 7, 15)),
                                             QStringLiteral("张三"));
        QCOMPARE(listed.size(), 2);
    }

    // A logged action rolled back leaves no log row; committed, it keeps both.
    void logRowsGoWithTheirTransaction()
    {
        storedCard(QStringLiteral("801"), 0);
        const CardDesk desk(Sql::db());
        {
            Transaction outer(Sql::db());
            desk.deposit(QStringLiteral("801"), 80, {}, QStringLiteral("张三"));
            QCOMPARE(m_shop->count("CZRZ_TAB"), 1);
        }
        QCOMPARE(m_shop->count("CZRZ_TAB"), 0);
        QCOMPARE(scalar("SELECT KNJE FROM HY_INFO WHERE KH = '801'"), 0.0);
        desk.deposit(QStringLiteral("801"), 80, {}, QStringLiteral("张三"));
        QCOMPARE(m_shop->count("CZRZ_TAB", "CZ = ? AND CZY = '张三'", {OperationLog::cardOperation()}), 1);
    }

    // What the cashier does to a basket is in the log with its receipt, goods and values.
    void tillActionsAreLogged()
    {
        add("1001");
        add("1002");
        const QString receipt = m_till->receiptNo();
        m_till->changePrice(0, 90);
        m_till->repriceAllLines(90);
        m_till->deleteLine(1);
        m_till->cancelTransaction();
        m_till->setMode(SaleMode::Return);
        add("1002");
        m_till->settleSingle(50);
        const auto logged = [&](const QString& action, const char* where, const QVariantList& binds) {
            return m_shop->count("CZRZ_TAB", QStringLiteral("CZ = ? AND CZY = '张三' AND ") + QString::fromUtf8(where),
                                 QVariantList{action} + binds);
        };
        QCOMPARE(logged(OperationLog::priceChange(), "DJH = ? AND SPBH = '1001' AND YZ = '100' AND XZ = '90'", {receipt}),
                 1);
        QCOMPARE(logged(OperationLog::discount(), "DJH = ? AND XZ = '90%'", {receipt}), 1);
        QCOMPARE(logged(OperationLog::lineDeleted(), "DJH = ? AND SPBH = '1002'", {receipt}), 1);
        QCOMPARE(logged(OperationLog::basketCancelled(), "DJH = ?", {receipt}), 1);
        QCOMPARE(logged(OperationLog::saleReturned(), "XZ = '50'", {}), 1);
        QCOMPARE(m_shop->count("CZRZ_TAB"), 5);
    }

    // The drawer opened at the till without a sale: refused without the right (no kick, no
    // log row); with it, the kick reaches the printer and the shift counts the opening; a
    // printer that is not there opened nothing and counts nothing. The upgrade grants the
    // right to whoever may set up operators, and to no one else.
    void drawerOpeningsNeedTheRightAndCountInTheShift()
    {
        QTemporaryDir dir;
        LocalSettings::setFile(dir.filePath("till.ini"));
        const QString device = dir.filePath("lp0");
        LocalSettings::setValue("devices/receiptPrinter", device);
        const ShiftBook book(Sql::db());
        book.begin(QStringLiteral("张三"));

        QVERIFY_THROWS_EXCEPTION(TillError, m_till->openDrawer());
        QVERIFY(!QFile::exists(device));

        Sql::exec("DELETE FROM RIGHT_TAB WHERE R_ID = ?", {Rights::TillDrawer}); // as a shop before the right
        MigrationWork::grantDrawerRight(Sql::db());
        QVERIFY(m_shop->count("RIGHT_TAB", "R_ID = ?", {Rights::TillDrawer}) > 0);
        QCOMPARE(m_shop->count("RIGHT_TAB", "R_ID = ?", {Rights::TillDrawer}),
                 m_shop->count("RIGHT_TAB", "R_ID = ?", {Rights::OperatorSetup}));
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->openDrawer()); // 张三 sets up no operators
        Sql::exec("INSERT INTO RIGHT_TAB (OPXM, R_ID, SM, QYBH) VALUES ('张三', ?, '', 0)", {Rights::TillDrawer});

        QCOMPARE(m_till->openDrawer(), PrinterPort::Result::Written);
        QFile printed(device);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QCOMPARE(printed.readAll(), PrinterPort::drawerKick());
        LocalSettings::setValue("devices/receiptPrinter", "/dev/usb/lp-not-plugged-in");
        QString error;
        QCOMPARE(m_till->openDrawer(&error), PrinterPort::Result::NoDevice);
        QVERIFY(error.contains("lp-not-plugged-in"));

        QCOMPARE(book.running()->figures.drawerOpenings, 1);
        QCOMPARE(m_shop->count("CZRZ_TAB", "CZ = ? AND CZY = '张三'", {OperationLog::drawerWithoutSale()}), 1);
        LocalSettings::setFile(QString());
    }

    // The log window's filters, a typed % found as itself, and clearing before a day, which
    // is logged in its turn.
    void findingAndPurgingTheLog()
    {
        at(8, 0);
        OperationLog::record(Sql::db(), {OperationLog::priceChange(), QStringLiteral("S1"), QStringLiteral("1001"),
                                         QStringLiteral("100"), QStringLiteral("80")});
        Clock::set(QDateTime(QDate(2009, 7, 16), QTime(9, 0)));
        OperationLog::record(Sql::db(), {OperationLog::discount(), QStringLiteral("S2"), {}, QStringLiteral("100%"),
                                         QStringLiteral("90")},
                             QStringLiteral("李四"));
        const auto found = [](const LogCriteria& c) { return OperationLogQuery::find(Sql::db(), c).size(); };
        QCOMPARE(found({}), 2);
        QCOMPARE(found({QStringLiteral("李四"), {}, {}}), 1);
        QCOMPARE(found({{}, QStringLiteral("1001"), {}}), 1);
        QCOMPARE(found({{}, QStringLiteral("0%"), {}}), 1);
        QCOMPARE(found({{}, QStringLiteral("%"), {}}), 1);
        QCOMPARE(found({{}, {}, DateRange::wholeDays(QDate(2009, 7, 16), QDate(2009, 7, 16))}), 1);

        QCOMPARE(OperationLog::purgeBefore(Sql::db(), QDate(2009, 7, 16)), 1);
        QCOMPARE(m_shop->count("CZRZ_TAB"), 2);
        QCOMPARE(m_shop->count("CZRZ_TAB", "CZ = ? AND CZY = '张三'", {OperationLog::purge()}), 1);
    }
};

QTEST_GUILESS_MAIN(TestShifts)
#include "tst_shifts.moc"
