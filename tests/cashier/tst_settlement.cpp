/*
 * Drives Till against a shop file through TillCase, with begin and end around every test. Helpers
 * seed data or ring goods up: add, card, goods, model and param. value and m_shop->count read the
 * results, and reopenTill stands for a restart, as the tests' comments put it. A settlement writes
 * the header in SYJL_TAB, stock in SP_INFO and XHKCMX_TAB, member totals in HY_INFO and history in
 * HYXFJL_TAB. The tests check that a refusal or a database error writes none of these. They also
 * cover returns, stored-value card limits, recovery of the open basket and receipt numbers. Goods
 * 1001 costs 100 with stock 20 and 1002 costs 50 with stock 10, as the numbers below show.
 */
#include "TillCase.h"
#include "TillFixture.h"
#include "cashier/BasketModel.h"
#include "cashier/Till.h"
#include "cashier/TillInput.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/WalCheckpointer.h"
#include "support/TestShop.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace TillFixture;

// The till's settlement against a real shop file: payments, what is written, returns,
// recovery after a restart and receipt numbers.
class TestSettlement : public QObject, private TillCase
{
    Q_OBJECT

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { end(); }

    // Stored value is spent at the till: only from a card that holds money, never above its
    // balance; the balance falls in the settlement and the history row shows what is left.
    void payingFromTheCardBalance()
    {
        goods("6003", "", "皮夹克", 300);
        card("930", "不优惠", 100);
        // Card 930 becomes a stored-value card holding 200, with a hashed password of 1234.
        Sql::exec("UPDATE HY_INFO SET GKLX = '储值卡', KNJE = 200, PW = ? WHERE KH = '930'",
                  {PasswordHash::make("1234")});
        // Card 931 holds 500 but stays the other card type, so cardCanPay is false and any card
        // part throws.
        card("931", "不优惠", 100); // a "折扣卡" holds no money
        Sql::exec("UPDATE HY_INFO SET KNJE = 500 WHERE KH = '931'");

        m_till->attachCard("931");
        add("6003");
        QVERIFY(!m_till->cardCanPay());
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(100, 0, 0, 0, 200));

        m_till->attachCard("930");
        QVERIFY(m_till->cardCanPay());
        QCOMPARE(m_till->cardBalance(), std::optional<double>(200));
        QVERIFY(m_till->cardHasPassword());
        QVERIFY(m_till->checkCardPassword("1234"));
        QVERIFY(!m_till->checkCardPassword("12345"));
        // 99 + 201 covers the 300 due, but the card part is above the balance of 200, so nothing
        // is written and the balance stays.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(99, 0, 0, 0, 201)); // above the balance
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), 200.0);

        // 100 cash + 200 card = 300 exactly. The balance drops to 0, and LJXF counts the whole
        // 300, card part included.
        const SavedSale sale = m_till->settleMethods(100, 0, 0, 0, 200);
        QCOMPARE(sale.balanceAfter, 0.0);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), 0.0);
        QCOMPARE(value("SELECT HYK FROM SYJL_TAB").toDouble(), 200.0);
        QCOMPARE(value("SELECT XJ FROM SYJL_TAB").toDouble(), 100.0);
        QCOMPARE(value("SELECT JCJE FROM HYXFJL_TAB WHERE KH = '930'").toDouble(), 0.0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '930'").toDouble(), 300.0);

        // A deposit made at the desk while the basket is open counts too: the balance
        // changes relative to what is stored.
        m_till->openTransaction();
        m_till->attachCard("930");
        add("1002");
        // The balance rose to 80 after the card was attached. Paying 50 leaves 30, so the
        // settlement uses the stored balance, not a value read when the card was attached.
        Sql::exec("UPDATE HY_INFO SET KNJE = KNJE + 80 WHERE KH = '930'");
        m_till->settleMethods(0, 0, 0, 0, 50);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), 30.0);
        // The newest history row, picked by rowid, carries the balance left after this sale.
        QCOMPARE(value("SELECT JCJE FROM HYXFJL_TAB WHERE KH = '930' ORDER BY rowid DESC LIMIT 1").toDouble(), 30.0);
    }

    void settlementWritesHeaderStockMemberAndHistory()
    {
        goods("4001", "6904001", "连帽卫衣", 189, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        model("4001", 2, "M", 1, "黑色", 7);
        card("906", "不优惠", 100);
        // Three of model 2 (M) by barcode: 3 × 189 + 50 = 617 with no discount (ZK 100). 700
        // tendered gives 83 change.
        m_till->addGoodsLine("6904001", 3, pick(1));
        add("1002");
        m_till->attachCard("906");
        m_till->setAssistant(QStringLiteral("王丽"));
        const QString receipt = m_till->receiptNo();
        const SavedSale sale = m_till->settleSingle(700);

        QCOMPARE(sale.total, 617.0);
        QCOMPARE(sale.change, 83.0);
        QSqlQuery h = Sql::exec("SELECT LB, JYJE, ZK, SKJE, ZLJE, HYKH, SYY, DGY, XJ, HYKXJ, UP_STATE, SYSJ, SSWR "
                                "FROM SYJL_TAB WHERE DJH = ?",
                                {receipt});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), QString("销售"));
        QCOMPARE(h.value(1).toDouble(), 617.0);
        QCOMPARE(h.value(2).toInt(), 100);
        QCOMPARE(h.value(3).toDouble(), 700.0);
        QCOMPARE(h.value(4).toDouble(), 83.0);
        QCOMPARE(h.value(5).toString(), QString("906"));
        QCOMPARE(h.value(6).toString(), QString("张三"));
        QCOMPARE(h.value(7).toString(), QString("王丽"));
        // With a card attached the 617 is recorded in HYKXJ, and XJ stays 0.
        QCOMPARE(h.value(8).toDouble(), 0.0);
        QCOMPARE(h.value(9).toDouble(), 617.0);
        QCOMPARE(h.value(10).toString(), QString("待更新"));
        // SYSJ is the fixed test clock, written with leading zeros, unlike the receipt header.
        QCOMPARE(h.value(11).toString(), QString("2009-07-15 10:00:00"));
        QCOMPARE(h.value(12).toInt(), 1);

        // Stock 12 − 3 = 9 and YSC rises by the 3 sold. Model M goes from 7 to 4, and model S
        // keeps its 5 untouched.
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '4001'").toDouble(), 9.0);
        QCOMPARE(value("SELECT YSC FROM SP_INFO WHERE BH = '4001'").toDouble(), 3.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 2").toDouble(), 4.0);
        QCOMPARE(value("SELECT YMC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 2").toDouble(), 3.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 1").toDouble(), 5.0);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1002'").toDouble(), 9.0);
        QCOMPARE(value("SELECT UP_STATE FROM SP_INFO WHERE BH = '1002'").toString(), QString("待更新"));

        // Exactly one history row: the sale, under the receipt number.
        QSqlQuery x = Sql::exec("SELECT KH, XFSM, XFJE, CKJE, JCJE, CZY, XFLX, DJH FROM HYXFJL_TAB");
        QVERIFY(x.next());
        QCOMPARE(x.value(0).toString(), QString("906"));
        QCOMPARE(x.value(1).toString(), QString("消费"));
        QCOMPARE(x.value(2).toDouble(), 617.0);
        QCOMPARE(x.value(5).toString(), QString("张三"));
        QCOMPARE(x.value(6).toString(), QString("消费记录"));
        QCOMPARE(x.value(7).toString(), receipt);
        QVERIFY(!x.next());

        // Mutations after the save are refused until the next transaction opens.
        QVERIFY_THROWS_EXCEPTION(TillError, add("1001"));
        m_till->openTransaction();
        QVERIFY(m_till->receiptNo() != receipt);
        QCOMPARE(m_till->lastTotal(), 617.0);
    }

    void settlementWithoutCardAndOverSeveralMethods()
    {
        goods("7001", "", "衬衫", 80);
        add("7001");
        // 79.99 is short of 80, so the sale is refused and no header row is written.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleSingle(79.99));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        SavedSale sale = m_till->settleSingle(100);
        // The cash recorded is the 80 due, not the 100 tendered.
        QCOMPARE(sale.payment.cash, 80.0);
        // A walk-in's sale carries empty text as its card number, not null.
        QCOMPARE(value("SELECT COUNT(*) FROM HYXFJL_TAB WHERE KH = ''").toInt(), 1);
        QCOMPARE(value("SELECT COUNT(*) FROM SYJL_TAB WHERE HYKH = ''").toInt(), 1);
        QCOMPARE(value("SELECT XJ FROM SYJL_TAB").toDouble(), 80.0);

        m_till->openTransaction();
        add("7001");
        // The fourth argument lands in YHK: 50 + 30 = 80 exactly, so there is no change.
        sale = m_till->settleMethods(50, 0, 0, 30);
        QSqlQuery h = Sql::exec("SELECT XJ, YHK, SKJE, ZLJE, HYKXJ FROM SYJL_TAB WHERE DJH = ?", {sale.receiptNo});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toDouble(), 50.0);
        QCOMPARE(h.value(1).toDouble(), 30.0);
        QCOMPARE(h.value(2).toDouble(), 80.0);
        QCOMPARE(h.value(3).toDouble(), 0.0);
        QCOMPARE(h.value(4).toDouble(), 0.0);
    }

    void tenderedAmountWithBinaryNoiseIsEnough()
    {
        goods("5001", "", "条纹针织衫", 19.9);
        card("900", "会员折扣", 90);
        m_till->attachCard("900");
        // 3 × 19.9 at 90% is 53.73 in decimal but not in binary, so tendering 53.73 must be
        // accepted by a comparison that is not exact.
        add("5001", 3); // 53.730000000000004 in binary
        const SavedSale sale = m_till->settleSingle(53.73);
        QCOMPARE(sale.change, 0.0);
    }

    void aFailingStepLeavesNothingWritten()
    {
        card("907", "不优惠", 100, 10, 1);
        add("1001");
        m_till->attachCard("907");
        // The trigger aborts the history insert, one of the last writes. Everything before it has
        // to be rolled back with it.
        Sql::execRaw(Sql::db(),
                     "CREATE TRIGGER boom BEFORE INSERT ON HYXFJL_TAB BEGIN SELECT RAISE(ABORT, 'disk'); END");
        QVERIFY_THROWS_EXCEPTION(DbError, m_till->settleSingle(100));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        // Stock stays at 20 and LJXF at 10. The basket line in SYSPMX_TAB and the open till
        // remain, so the same settlement can be run again.
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1001'").toDouble(), 20.0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '907'").toDouble(), 10.0);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);
        QVERIFY(m_till->isOpen());

        Sql::execRaw(Sql::db(), "DROP TRIGGER boom");
        m_till->settleSingle(100);
        QCOMPARE(m_shop->count("SYJL_TAB"), 1);
        // After the retry, LJXF is 10 + 100 = 110, counted once.
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '907'").toDouble(), 110.0);
    }

    void returnPutsGoodsAndMemberCreditBack()
    {
        goods("4001", "", "连帽卫衣", 100, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        card("908", "不优惠", 100, 1000, 100);
        m_till->setMode(SaleMode::Return);
        m_till->addGoodsLine("4001", 2, pick(0));
        m_till->attachCard("908");
        // Returning two at 100 gives 200. Stock goes 12 + 2 = 14, model S 5 + 2 = 7, and YSC and
        // YMC fall by 2.
        const SavedSale sale = m_till->settleSingle(200);
        QCOMPARE(value("SELECT LB FROM SYJL_TAB").toString(), QString("退货"));
        QCOMPARE(value("SELECT JYJE FROM SYJL_TAB").toDouble(), 200.0);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '4001'").toDouble(), 14.0);
        QCOMPARE(value("SELECT YSC FROM SP_INFO WHERE BH = '4001'").toDouble(), -2.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001'").toDouble(), 7.0);
        QCOMPARE(value("SELECT YMC FROM XHKCMX_TAB WHERE SPBH = '4001'").toDouble(), -2.0);
        // LJXF drops 1000 − 200 = 800, and JF drops by 20, as many points as a sale of 200 earns
        // in paymentAmounts.
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '908'").toDouble(), 800.0);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '908'").toDouble(), 80.0);
        // The history row is negative while sale.total stays positive.
        QCOMPARE(value("SELECT XFJE FROM HYXFJL_TAB").toDouble(), -200.0);
        QCOMPARE(value("SELECT XFSM FROM HYXFJL_TAB").toString(), QString("退货"));
        QCOMPARE(value("SELECT XFLX FROM HYXFJL_TAB").toString(), QString("消费记录"));
        QCOMPARE(sale.total, 200.0);
        // The mode stays for the next transaction.
        m_till->openTransaction();
        QCOMPARE(m_till->mode(), SaleMode::Return);
    }

    void aReturnResumedAfterARestartStaysAReturn()
    {
        card("912", "会员折扣", 90, 1000, 100);
        m_till->setMode(SaleMode::Return);
        add("1002");
        m_till->attachCard("912");

        // Replacing the Till in place: mode is Sale until openTransaction restores the basket, its
        // Return mode, card and discount.
        m_till = std::make_unique<Till>(); // the program ended; a new one starts in sale mode
        QCOMPARE(m_till->mode(), SaleMode::Sale);
        m_till->openTransaction();
        QVERIFY(m_till->wasRecovered());
        QCOMPARE(m_till->mode(), SaleMode::Return);
        QCOMPARE(m_till->cardNo(), QString("912"));
        QCOMPARE(m_till->discountPercent(), 90);
        // 1002 at 90% is 45. Stock comes back 10 + 1 = 11 and LJXF falls 1000 − 45 = 955.
        m_till->settleSingle(45);
        QCOMPARE(value("SELECT LB FROM SYJL_TAB").toString(), QString("退货"));
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1002'").toDouble(), 11.0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '912'").toDouble(), 955.0);

        // A basket brought back after the card was cancelled comes back without it.
        m_till->openTransaction();
        m_till->setMode(SaleMode::Sale);
        add("1001");
        m_till->attachCard("912");
        // Detached before the restart, so the recovered basket has no card, and 1001 counts at its
        // full 100.
        m_till->detachCard();
        reopenTill();
        QVERIFY(m_till->wasRecovered());
        QVERIFY(m_till->cardNo().isEmpty());
        QCOMPARE(m_till->saleTotal(), 100.0);
        QCOMPARE(m_shop->count("SYZT_TAB"), 1); // the state of one basket only
    }

    void paymentAmounts()
    {
        // Parameter 13 set to "是" with 100 and 10; below, 200 spent earns 20 points.
        param(13, QStringLiteral("是"), "100", "10");
        card("913", "不优惠", 100, 0, 0);
        goods("6002", "", "羽绒服", 250);
        m_till->attachCard("913");
        add("6002");
        // No method takes a negative amount; nothing is written.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(350, 0, 0, -100));
        // A negative first amount is refused through saveTransaction too; both calls leave the
        // tables empty.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->saveTransaction(Payment{-1, 0, 0, 0, 0, 251}));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        QCOMPARE(m_shop->count("HYXFJL_TAB"), 0);
        // A waived part earns neither spending nor points.
        const SavedSale sale = m_till->settleMethods(200, 0, 50, 0);
        QCOMPARE(sale.pointsAdded, 20.0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '913'").toDouble(), 200.0);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '913'").toDouble(), 20.0);
        QCOMPARE(value("SELECT MD FROM SYJL_TAB").toDouble(), 50.0);

        // Wholly waived: nothing at all.
        m_till->openTransaction();
        m_till->attachCard("913");
        add("6002");
        // All 250 waived: LJXF and JF stay at 200 and 20.
        m_till->settleMethods(0, 0, 250, 0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '913'").toDouble(), 200.0);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '913'").toDouble(), 20.0);
    }

    void anOpenBasketComesBackAndASettledOneNever()
    {
        // 2 × 100 + 50 = 250 over two lines, and the basket model shows the same two rows.
        add("1001", 2);
        add("1002");
        const QString open = m_till->receiptNo();

        reopenTill(); // the screen was left, or the program ended mid-sale
        QVERIFY(m_till->wasRecovered());
        QCOMPARE(m_till->receiptNo(), open);
        QCOMPARE(m_till->lines().size(), 2);
        QCOMPARE(m_till->lines().at(0).quantity, 2);
        QCOMPARE(m_till->saleTotal(), 250.0);
        QCOMPARE(m_till->model()->rowCount(), 2);

        m_till->settleSingle(250);
        reopenTill();
        QVERIFY(!m_till->wasRecovered());
        QVERIFY(m_till->receiptNo() != open);
        QVERIFY(m_till->lines().isEmpty());

        // Leaving with an empty basket: the next showing takes a new number.
        const QString empty = m_till->receiptNo();
        reopenTill();
        QVERIFY(m_till->receiptNo() != empty);
        // Number 1 was settled, 2 was shown empty and left, and 3 follows; an empty basket's
        // number is not reused.
        QCOMPARE(m_till->receiptNo(), QString("S2009-7-15-3"));
    }

    void aRecoveredBasketKeepsItsCard()
    {
        QTemporaryDir dir;
        // A private settings file for this test, pointed away again at its end.
        LocalSettings::setFile(dir.filePath("retail-pos.ini"));
        card("909", "会员折扣", 90, 500, 50);
        add("1001");
        m_till->attachCard("909");
        add("1002");
        const double total = m_till->saleTotal();

        reopenTill(); // the program ended mid-sale
        QVERIFY(m_till->wasRecovered());
        QCOMPARE(m_till->cardNo(), QString("909"));
        QCOMPARE(m_till->discountPercent(), 90);
        // The lines keep their prices when recovered, so the total matches exactly and settles
        // without change.
        QCOMPARE(m_till->saleTotal(), total); // the lines keep their prices
        m_till->settleSingle(total);
        QCOMPARE(value("SELECT HYKH FROM SYJL_TAB").toString(), QString("909"));

        // The next basket starts without a card, also after a restart.
        reopenTill();
        QVERIFY(m_till->cardNo().isEmpty());
        add("1001");
        reopenTill();
        QVERIFY(m_till->wasRecovered());
        // The card of the settled basket is not carried into the next one, and a restart does not
        // bring it back.
        QVERIFY(m_till->cardNo().isEmpty());
        LocalSettings::setFile(QString());
    }

    void aReceiptNumberIsNeverGivenTwice()
    {
        // The date went forward and was put back: the daily counter starts again at 1, but
        // the numbers of that day already on a receipt must not be given to a new basket.
        add("1001");
        m_till->settleSingle(100);
        m_till->openTransaction();
        add("1002");
        m_till->settleSingle(50);
        // After settling, the till still shows the settled number until openTransaction.
        QCOMPARE(m_till->receiptNo(), QString("S2009-7-15-2"));

        // The restart on the next day and the return to the 15th make the daily counter start
        // over.
        Clock::set(QDateTime(QDate(2009, 7, 16), QTime(9, 0)));
        reopenTill();
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(11, 0)));
        reopenTill();
        // Number 3, not 1, so the two numbers already used that day are skipped.
        QCOMPARE(m_till->receiptNo(), QString("S2009-7-15-3"));
        QVERIFY(m_till->lines().isEmpty());
        add("1001");
        m_till->settleSingle(100);
        // Only one row carries number 1, so the new sale did not take it.
        QCOMPARE(value("SELECT COUNT(*) FROM SYSPMX_TAB WHERE DJH = 'S2009-7-15-1'").toInt(), 1);
    }

    void checkpointsAreTakenOffTheSalePath()
    {
        WalCheckpointer checkpointer;
        // While the checkpointer exists, automatic checkpoints are off, so a sale never waits for
        // one.
        QCOMPARE(value("PRAGMA wal_autocheckpoint").toInt(), 0);
        add("1001");
        // 2 is FULL in SQLite: after the scan's relaxed write, full flushing is back.
        QCOMPARE(value("PRAGMA synchronous").toInt(), 2); // a scan relaxes the flush for its line only
        QVERIFY(checkpointer.checkpoint());
        // A manual checkpoint does not turn automatic ones back on.
        QCOMPARE(value("PRAGMA wal_autocheckpoint").toInt(), 0);
    }

    // The card part is capped by what is due, in both directions: a sale never pays change
    // out of a card, a return never puts more on it than was returned.
    void cardPartNeverAboveWhatIsDue_data()
    {
        // Card 930 holds 200, or 50 for the above-balance row, and 1001 costs 100. With a bank
        // card of 30, only 70 is left for the card, so 80 is refused. Cash 100 + card 40 leaves
        // 160, and cash gives 40 change. Returns add the card part: 200 + 100 = 300, 200 + 40 =
        // 240.
        QTest::addColumn<bool>("returning");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("bankCard");
        QTest::addColumn<double>("cardPay");
        QTest::addColumn<double>("balanceAfter"); // -1: refused
        QTest::newRow("sale, card above due") << false << 0.0 << 0.0 << 150.0 << -1.0;
        QTest::newRow("sale, card and bank card above due") << false << 0.0 << 30.0 << 80.0 << -1.0;
        QTest::newRow("sale, card equal to due") << false << 0.0 << 0.0 << 100.0 << 100.0;
        QTest::newRow("sale, card below due, cash gives change") << false << 100.0 << 0.0 << 40.0 << 160.0;
        QTest::newRow("sale, card above balance") << false << 0.0 << 0.0 << 100.0 << -1.0;
        QTest::newRow("return, card above its total") << true << 0.0 << 0.0 << 150.0 << -1.0;
        QTest::newRow("return, card equal to its total") << true << 0.0 << 0.0 << 100.0 << 300.0;
        QTest::newRow("return, card below its total") << true << 60.0 << 0.0 << 40.0 << 240.0;
    }
    void cardPartNeverAboveWhatIsDue()
    {
        QFETCH(bool, returning);
        QFETCH(double, cash);
        QFETCH(double, bankCard);
        QFETCH(double, cardPay);
        QFETCH(double, balanceAfter);
        card("930", "不优惠", 100);
        // The balance is chosen by row tag because it is not one of the data columns.
        const double balance = QString(QTest::currentDataTag()).contains("above balance") ? 50 : 200;
        Sql::exec("UPDATE HY_INFO SET GKLX = '储值卡', KNJE = ? WHERE KH = '930'", {balance});
        if (returning)
            m_till->setMode(SaleMode::Return);
        add("1001"); // 100
        m_till->attachCard("930");
        // Refused rows must leave no header and the balance unchanged.
        if (balanceAfter < 0) {
            QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(cash, 0, 0, bankCard, cardPay));
            QCOMPARE(m_shop->count("SYJL_TAB"), 0);
            QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), balance);
            return;
        }
        const SavedSale sale = m_till->settleMethods(cash, 0, 0, bankCard, cardPay);
        QCOMPARE(sale.balanceAfter, balanceAfter);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), balanceAfter);
        // A tolerance of 1e-9 absorbs binary rounding of the amounts.
        QVERIFY(sale.change <= cash + 1e-9); // change only ever from cash
        // The history row records what moved on the card, so its rows add up to its balance.
        QCOMPARE(value("SELECT CKJE FROM HYXFJL_TAB WHERE DJH = ?", {sale.receiptNo}).toDouble(),
                 balanceAfter - balance);
    }

    // A card reported lost while in the basket neither pays nor collects, also after a
    // restart brought the basket back.
    void aCardDisabledInTheBasketIsRefused()
    {
        card("930", "不优惠", 100);
        Sql::exec("UPDATE HY_INFO SET GKLX = '储值卡', KNJE = 200 WHERE KH = '930'");
        add("1001");
        m_till->attachCard("930");
        // The card is marked lost after it is already in the basket, so the check has to happen at
        // settlement.
        Sql::exec("UPDATE HY_INFO SET ZT = '挂失' WHERE KH = '930'");
        try {
            m_till->settleMethods(0, 0, 0, 0, 100);
            QFAIL("a lost card paid");
        } catch (const TillError& e) {
            QVERIFY2(e.text().contains(QStringLiteral("挂失")), qPrintable(e.text()));
        }
        // Even a pure cash settlement is refused while the lost card stays attached.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(100, 0, 0, 0, 0));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), 200.0);

        reopenTill();
        QVERIFY(m_till->wasRecovered());
        // The recovered basket comes back without the lost card, and its stored state no longer
        // names it.
        QCOMPARE(m_till->cardNo(), QString());
        QCOMPARE(value("SELECT HYKH FROM SYZT_TAB").toString(), QString());

        // A period card past its last day is refused the same way.
        Sql::exec("UPDATE HY_INFO SET ZT = '正常', QXXF = 1, DQRQ = '2009-07-20' WHERE KH = '930'");
        m_till->attachCard("930");
        Clock::set(QDateTime(QDate(2009, 7, 21), QTime(9, 0)));
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(0, 0, 0, 0, 100));
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), 200.0);
    }

    // Five wrong card passwords in a row lock the card out of paying for this basket.
    void wrongCardPasswordsLockTheCardForTheBasket()
    {
        card("930", "不优惠", 100);
        Sql::exec("UPDATE HY_INFO SET GKLX = '储值卡', KNJE = 200, PW = ? WHERE KH = '930'",
                  {PasswordHash::make("1234")});
        add("1001");
        m_till->attachCard("930");
        // Four wrong tries stay below the limit; the right password then starts the count again.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!m_till->checkCardPassword("0000"));
        QVERIFY(m_till->checkCardPassword("1234")); // a right one starts the count again
        for (int i = 0; i < Till::MaxCardPasswordTries; ++i)
            QVERIFY(!m_till->checkCardPassword("0000"));
        QVERIFY(m_till->cardPasswordLocked());
        QVERIFY(!m_till->checkCardPassword("1234"));
        // While locked, even the right password fails and any card part is refused.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(0, 0, 0, 0, 100));
        // Cash alone still settles the locked basket.
        m_till->settleMethods(100, 0, 0, 0, 0); // cash still settles
        m_till->openTransaction();
        m_till->attachCard("930");
        // The lock belongs to the basket: a new transaction with the same card starts unlocked.
        QVERIFY(!m_till->cardPasswordLocked());
        QVERIFY(m_till->checkCardPassword("1234"));
    }
};

// GUI-less main: the till and database need no widgets.
QTEST_GUILESS_MAIN(TestSettlement)
#include "tst_settlement.moc"
