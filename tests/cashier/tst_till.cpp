#include "TillFixture.h"
#include "cashier/BasketModel.h"
#include "cashier/Till.h"
#include "cashier/TillInput.h"
#include "data/WalCheckpointer.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/Session.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "support/TestShop.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace TillFixture;

// The till's basket, pricing, settlement, returns and recovery against a real shop file.
class TestTill : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestShop> m_shop;
    std::unique_ptr<Till> m_till;

    static Till::ModelChooser pick(int index)
    {
        return [index](const QString&, const QVector<ModelRow>&) { return std::optional<int>(index); };
    }
    static Till::ModelChooser noModel()
    {
        return [](const QString&, const QVector<ModelRow>&) { return std::optional<int>(); };
    }
    int add(const QString& code, int quantity = 1, int* stock = nullptr)
    {
        return m_till->AddGoodsLine(code, quantity, noModel(), stock);
    }
    void reopenTill()
    {
        m_till = std::make_unique<Till>();
        m_till->openTransaction();
    }

private Q_SLOTS:
    void init()
    {
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 0)));
        Session::instance().setOperatorName(QStringLiteral("张三"));
        m_shop = std::make_unique<TestShop>();
        goods("1001", "6901001", "纯棉圆领T恤", 100, 20, 80, 70);
        goods("1002", "6901002", "直筒牛仔裤", 50, 10, 90, 60);
        reopenTill();
    }
    void cleanup()
    {
        m_till.reset();
        m_shop.reset();
        Clock::reset();
    }

    void firstStoredGoodsWinsWhenNumberAndBarcodeClash_data()
    {
        QTest::addColumn<bool>("barcodeOwnerFirst");
        QTest::addColumn<QString>("expected");
        QTest::newRow("goods with the barcode stored first") << true << "2001";
        QTest::newRow("goods with the number stored first") << false << "6902001";
    }
    void firstStoredGoodsWinsWhenNumberAndBarcodeClash()
    {
        QFETCH(bool, barcodeOwnerFirst);
        QFETCH(QString, expected);
        if (barcodeOwnerFirst) {
            goods("2001", "6902001", "甲", 10);
            goods("6902001", "", "乙", 20);
        } else {
            goods("6902001", "", "乙", 20);
            goods("2001", "6902001", "甲", 10);
        }
        QCOMPARE(add("6902001"), int(Till::Added));
        QCOMPARE(m_till->lines().last().goodsNo, expected);
    }

    void unknownOrEmptyCodeAddsNothing()
    {
        goods("3001", "", "无条码商品", 10); // an empty code must not find goods without barcode
        int stock = 99;
        QCOMPARE(add("nope", 1, &stock), int(Till::NoSuchGoods));
        QCOMPARE(stock, 0);
        QCOMPARE(add(""), int(Till::NoSuchGoods));
        QVERIFY(m_till->lines().isEmpty());
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 0);
    }

    void goodsWithModelsShowsFirstModelStockAndTakesTheChosenModel()
    {
        goods("4001", "6904001", "连帽卫衣", 189, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        model("4001", 2, "M", QVariant(), "", 7);
        goods("4002", "6904002", "棒球帽", 59, 3);
        model("4002", 9, "均码", 2, "白色", 3);

        QVector<ModelRow> offered;
        QString label;
        int stock = -1;
        const int result = m_till->AddGoodsLine(
            "6904001", 2,
            [&](const QString& l, const QVector<ModelRow>& rows) {
                label = l;
                offered = rows;
                return std::optional<int>(1);
            },
            &stock);
        QCOMPARE(result, int(Till::Added));
        QCOMPARE(stock, 5);
        QCOMPARE(label, QString("商品名称：连帽卫衣"));
        QCOMPARE(offered.size(), 2); // only this goods' rows
        const BasketLine line = m_till->lines().last();
        QCOMPARE(line.modelNo.toInt(), 2);
        QCOMPARE(line.modelName, QString("M"));
        QVERIFY(line.colourNo.isNull());
        QCOMPARE(line.colourName, QString());

        // Cancelling the chooser adds nothing and keeps the total, but still shows the stock.
        const double total = m_till->saleTotal();
        stock = -1;
        QCOMPARE(m_till->AddGoodsLine("4001", 1, noModel(), &stock), int(Till::ChooserCancelled));
        QCOMPARE(stock, 5);
        QCOMPARE(m_till->lines().size(), 1);
        QCOMPARE(m_till->saleTotal(), total);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);

        // Goods without models shows its own stock and stores null model columns.
        QCOMPARE(add("1001", 1, &stock), int(Till::Added));
        QCOMPARE(stock, 20);
        QCOMPARE(m_shop->count("SYSPMX_TAB", "BH = '1001' AND XHBH IS NULL AND XHMC IS NULL"), 1);
    }

    void lineAmounts_data()
    {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("amount");
        QTest::newRow("quantity 0") << 0 << 100.0 << 100 << 0.0;
        QTest::newRow("negative quantity") << -2 << 100.0 << 100 << -200.0;
        QTest::newRow("3 x 19.9 at 90") << 3 << 19.9 << 90 << 3.0 * ((19.9 * 90.0) / 100.0);
    }
    void lineAmounts()
    {
        QFETCH(int, quantity);
        QFETCH(double, price);
        QFETCH(int, percent);
        QFETCH(double, amount);
        goods("5001", "", "条纹针织衫", price);
        card("900", "会员折扣", percent);
        add("1002"); // 50 at the card's discount later
        m_till->attachCard("900");
        const double before = m_till->saleTotal();
        QCOMPARE(add("5001", quantity), int(Till::Added));
        const BasketLine line = m_till->lines().last();
        QCOMPARE(line.percent, percent);
        QCOMPARE(line.amount, amount);
        QCOMPARE(m_till->saleTotal(), before + amount);
        QCOMPARE(value("SELECT JE FROM SYSPMX_TAB WHERE rowid = ?", {line.rowid}).toDouble(), amount);
    }

    void priceChangeRecomputesTheLineAndTheTotalFollowsTheLines()
    {
        goods("5001", "", "条纹针织衫", 19.9);
        card("900", "会员折扣", 90);
        m_till->attachCard("900");
        add("5001", 3);
        QVERIFY(m_till->changePrice(0, 20));
        QCOMPARE(m_till->lines().at(0).amount, 54.0);
        QCOMPARE(m_till->lines().at(0).price, 20.0);
        QCOMPARE(m_till->saleTotal(), 54.0); // not 53.73 + 0.27 with its binary remainder
        QCOMPARE(value("SELECT DJ FROM SYSPMX_TAB").toDouble(), 20.0);
        QVERIFY(!m_till->changePrice(5, 1)); // no such line
    }

    void promotionSpan_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("runs");
        const QDate d(2009, 7, 15);
        QTest::newRow("start = end, on the day, morning") << "2009-07-15"
                                                          << "2009-07-15" << QDateTime(d, QTime(0, 0)) << true;
        QTest::newRow("start = end, on the day, late") << "2009-07-15"
                                                       << "2009-07-15" << QDateTime(d, QTime(23, 59, 59)) << true;
        QTest::newRow("start = end, the day before after midnight")
            << "2009-07-15"
            << "2009-07-15" << QDateTime(d.addDays(-1), QTime(0, 0, 1)) << true;
        QTest::newRow("start = end, a whole day before")
            << "2009-07-15"
            << "2009-07-15" << QDateTime(d.addDays(-1), QTime(0, 0)) << false;
        QTest::newRow("start = end, the day after") << "2009-07-15"
                                                    << "2009-07-15" << QDateTime(d.addDays(1), QTime(0, 0)) << false;
        QTest::newRow("1st to 10th, 10th at 18:00")
            << "2009-07-01"
            << "2009-07-10" << QDateTime(QDate(2009, 7, 10), QTime(18, 0)) << true;
        QTest::newRow("1st to 10th, 11th") << "2009-07-01"
                                           << "2009-07-10" << QDateTime(QDate(2009, 7, 11), QTime(9, 0)) << false;
        QTest::newRow("dates not readable") << "soon"
                                            << "2009-07-10" << QDateTime(QDate(2009, 7, 5), QTime(9, 0)) << false;
    }
    void promotionSpan()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QDateTime, now);
        QFETCH(bool, runs);
        QCOMPARE(Till::promotionRuns(QStringLiteral("是"), start, end, now), runs);
        QVERIFY(!Till::promotionRuns(QStringLiteral("否"), start, end, now));

        // Through a rung-up line: the promotion overrides the member price.
        param(16, QStringLiteral("是"), start, end);
        card("901", "使用会员价", 100);
        m_till->attachCard("901");
        Clock::set(now);
        add("1001");
        QCOMPARE(m_till->lines().last().percent, runs ? 70 : 80);
    }

    void memberDiscountRepricesTheBasketAndCancellingRestoresIt()
    {
        card("902", "会员折扣", 90);
        add("1001");
        add("1002");
        m_till->attachCard("902");
        QCOMPARE(m_till->lines().at(0).amount, 90.0);
        QCOMPARE(m_till->lines().at(1).amount, 45.0);
        QCOMPARE(m_till->saleTotal(), 135.0);
        QCOMPARE(m_till->discountPercent(), 90);
        QCOMPARE(m_till->memberLabels().at(3), QString("优惠方式：会员折扣"));
        QCOMPARE(value("SELECT SUM(JE) FROM SYSPMX_TAB").toDouble(), 135.0);

        m_till->detachCard();
        QCOMPARE(m_till->saleTotal(), 150.0);
        QCOMPARE(m_till->discountPercent(), 100);
        QCOMPARE(m_till->cardNo(), QString());
        QCOMPARE(m_till->memberLabels(), Till::bareMemberLabels());
    }

    void totalIsTheSumOfTheLinesAfterPromotionPricedLines()
    {
        param(16, QStringLiteral("是"), "2009-07-01", "2009-07-31");
        add("1001"); // 70 by promotion
        card("903", "会员折扣", 90);
        m_till->attachCard("903"); // every line to 90, as the cashier sees it on the lines
        QCOMPARE(m_till->saleTotal(), 90.0);
        QCOMPARE(m_till->saleTotal(), m_till->lines().at(0).amount);
    }

    void aCardWithAnUnusableDiscountIsRefused()
    {
        card("904", "会员折扣", 92.5);
        add("1001");
        try {
            m_till->attachCard("904");
            QFAIL("a discount of 92.5 was accepted");
        } catch (const TillError& e) {
            QVERIFY(e.text().contains("92.5"));
        }
        QCOMPARE(m_till->cardNo(), QString());
        QCOMPARE(m_till->saleTotal(), 100.0);
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->attachCard("nope"));
    }

    void deleteAndCancel()
    {
        add("1001");
        add("1002");
        const QString receipt = m_till->receiptNo();
        QVERIFY(m_till->deleteLine(0));
        QCOMPARE(m_till->saleTotal(), 50.0);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);
        m_till->cancelTransaction();
        QCOMPARE(m_till->saleTotal(), 0.0);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 0);
        QCOMPARE(m_till->receiptNo(), receipt);
        add("1002");
        QCOMPARE(m_shop->count("SYSPMX_TAB", "DJH = ?", {receipt}), 1);

        // Cancel on a basket that was never opened still zeroes the total.
        m_till->cancelTransaction();
        reopenTill();
        QVERIFY(!m_till->basketOpen());
        m_till->cancelTransaction();
        QCOMPARE(m_till->saleTotal(), 0.0);
        QVERIFY(!m_till->deleteLine(0));
    }

    void pointsFollowParameter13_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("points");
        QTest::addColumn<int>("price");
        QTest::addColumn<double>("earned");
        QTest::newRow("250 earns 25") << "100"
                                      << "10" << 250 << 25.0;
        QTest::newRow("99 earns 9.9") << "100"
                                      << "10" << 99 << 9.9;
        QTest::newRow("step 0") << "0"
                                << "10" << 250 << 0.0;
        QTest::newRow("step empty") << ""
                                    << "10" << 250 << 0.0;
        QTest::newRow("step not a number") << "abc"
                                           << "10" << 250 << 0.0;
    }
    void pointsFollowParameter13()
    {
        QFETCH(QString, step);
        QFETCH(QString, points);
        QFETCH(int, price);
        QFETCH(double, earned);
        param(13, QStringLiteral("是"), step, points);
        goods("6001", "", "风衣", price);
        card("905", "不优惠", 100, 1000, 100);
        m_till->attachCard("905");
        add("6001");
        const SavedSale sale = m_till->settleSingle(price);
        QCOMPARE(sale.pointsAdded, earned);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '905'").toDouble(), 100 + earned);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '905'").toDouble(), 1000.0 + price);
        QCOMPARE(m_shop->count("SYJL_TAB"), 1);
    }

    void settlementWritesHeaderStockMemberAndHistory()
    {
        goods("4001", "6904001", "连帽卫衣", 189, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        model("4001", 2, "M", 1, "黑色", 7);
        card("906", "不优惠", 100);
        m_till->AddGoodsLine("6904001", 3, pick(1));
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
        QCOMPARE(h.value(8).toDouble(), 0.0);
        QCOMPARE(h.value(9).toDouble(), 617.0);
        QCOMPARE(h.value(10).toString(), QString("待更新"));
        QCOMPARE(h.value(11).toString(), QString("2009-07-15 10:00:00"));
        QCOMPARE(h.value(12).toInt(), 1);

        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '4001'").toDouble(), 9.0);
        QCOMPARE(value("SELECT YSC FROM SP_INFO WHERE BH = '4001'").toDouble(), 3.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 2").toDouble(), 4.0);
        QCOMPARE(value("SELECT YMC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 2").toDouble(), 3.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001' AND XHBH = 1").toDouble(), 5.0);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1002'").toDouble(), 9.0);
        QCOMPARE(value("SELECT UP_STATE FROM SP_INFO WHERE BH = '1002'").toString(), QString("待更新"));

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
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleSingle(79.99));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        SavedSale sale = m_till->settleSingle(100);
        QCOMPARE(sale.payment.cash, 80.0);
        QCOMPARE(value("SELECT KH FROM HYXFJL_TAB").toString(), QString());
        QCOMPARE(value("SELECT XJ FROM SYJL_TAB").toDouble(), 80.0);

        m_till->openTransaction();
        add("7001");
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
        add("5001", 3); // 53.730000000000004 in binary
        const SavedSale sale = m_till->settleSingle(53.73);
        QCOMPARE(sale.change, 0.0);
    }

    void aFailingStepLeavesNothingWritten()
    {
        card("907", "不优惠", 100, 10, 1);
        add("1001");
        m_till->attachCard("907");
        Sql::execRaw(Sql::db(),
                     "CREATE TRIGGER boom BEFORE INSERT ON HYXFJL_TAB BEGIN SELECT RAISE(ABORT, 'disk'); END");
        QVERIFY_THROWS_EXCEPTION(DbError, m_till->settleSingle(100));
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1001'").toDouble(), 20.0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '907'").toDouble(), 10.0);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);
        QVERIFY(m_till->isOpen());

        Sql::execRaw(Sql::db(), "DROP TRIGGER boom");
        m_till->settleSingle(100);
        QCOMPARE(m_shop->count("SYJL_TAB"), 1);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '907'").toDouble(), 110.0);
    }

    void returnPutsGoodsAndMemberCreditBack()
    {
        goods("4001", "", "连帽卫衣", 100, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        card("908", "不优惠", 100, 1000, 100);
        m_till->setMode(SaleMode::Return);
        m_till->AddGoodsLine("4001", 2, pick(0));
        m_till->attachCard("908");
        const SavedSale sale = m_till->settleSingle(200);
        QCOMPARE(value("SELECT LB FROM SYJL_TAB").toString(), QString("退货"));
        QCOMPARE(value("SELECT JYJE FROM SYJL_TAB").toDouble(), 200.0);
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '4001'").toDouble(), 14.0);
        QCOMPARE(value("SELECT YSC FROM SP_INFO WHERE BH = '4001'").toDouble(), -2.0);
        QCOMPARE(value("SELECT KC FROM XHKCMX_TAB WHERE SPBH = '4001'").toDouble(), 7.0);
        QCOMPARE(value("SELECT YMC FROM XHKCMX_TAB WHERE SPBH = '4001'").toDouble(), -2.0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '908'").toDouble(), 800.0);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '908'").toDouble(), 80.0);
        QCOMPARE(value("SELECT XFJE FROM HYXFJL_TAB").toDouble(), -200.0);
        QCOMPARE(value("SELECT XFSM FROM HYXFJL_TAB").toString(), QString("退货"));
        QCOMPARE(value("SELECT XFLX FROM HYXFJL_TAB").toString(), QString("消费记录"));
        QCOMPARE(sale.total, 200.0);
        // The mode stays for the next transaction.
        m_till->openTransaction();
        QCOMPARE(m_till->mode(), SaleMode::Return);
    }

    void anOpenBasketComesBackAndASettledOneNever()
    {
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
        QCOMPARE(m_till->receiptNo(), QString("S2009-7-15-3"));
    }

    void aRecoveredBasketKeepsItsCard()
    {
        QTemporaryDir dir;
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
        QCOMPARE(m_till->saleTotal(), total); // the lines keep their prices
        m_till->settleSingle(total);
        QCOMPARE(value("SELECT HYKH FROM SYJL_TAB").toString(), QString("909"));

        // The next basket starts without a card, also after a restart.
        reopenTill();
        QVERIFY(m_till->cardNo().isEmpty());
        add("1001");
        reopenTill();
        QVERIFY(m_till->wasRecovered());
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
        QCOMPARE(m_till->receiptNo(), QString("S2009-7-15-2"));

        Clock::set(QDateTime(QDate(2009, 7, 16), QTime(9, 0)));
        reopenTill();
        Clock::set(QDateTime(QDate(2009, 7, 15), QTime(11, 0)));
        reopenTill();
        QCOMPARE(m_till->receiptNo(), QString("S2009-7-15-3"));
        QVERIFY(m_till->lines().isEmpty());
        add("1001");
        m_till->settleSingle(100);
        QCOMPARE(value("SELECT COUNT(*) FROM SYSPMX_TAB WHERE DJH = 'S2009-7-15-1'").toInt(), 1);
    }

    void checkpointsAreTakenOffTheSalePath()
    {
        WalCheckpointer checkpointer;
        QCOMPARE(value("PRAGMA wal_autocheckpoint").toInt(), 0);
        add("1001");
        QCOMPARE(value("PRAGMA synchronous").toInt(), 2); // a scan relaxes the flush for its line only
        QVERIFY(checkpointer.checkpoint());
        QCOMPARE(value("PRAGMA wal_autocheckpoint").toInt(), 0);
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("number");
        QTest::newRow("3") << "3" << true << true;
        QTest::newRow(" -2 ") << " -2 " << true << true;
        QTest::newRow("3.5") << "3.5" << false << true;
        QTest::newRow("19,9") << "19,9" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("3a") << "3a" << false << false;
    }
    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(bool, number);
        QCOMPARE(TillInput::wholeNumber(text).has_value(), whole);
        QCOMPARE(TillInput::number(text).has_value(), number);
        QVERIFY(TillInput::badPrice(text).contains("“" + text + "”"));
    }
};

QTEST_GUILESS_MAIN(TestTill)
#include "tst_till.moc"
