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
        QTest::newRow("start = end, the day before, late")
            << "2009-07-15"
            << "2009-07-15" << QDateTime(d.addDays(-1), QTime(23, 59)) << false;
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
        m_till->attachCard("903"); // the promotion's 70 is lower than the card's 90 and stays
        QCOMPARE(m_till->saleTotal(), 70.0);
        QCOMPARE(m_till->saleTotal(), m_till->lines().at(0).amount);
    }

    // A line takes the lowest price among the rules that apply to it, whether it was rung up
    // before or after the card, and dropping the card never leaves a line dearer than it
    // would be without one. Goods 1001: retail 100, member price 80 %, promotion 70 %.
    void lowestPriceAmongTheRules_data()
    {
        QTest::addColumn<QString>("promotion");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("cardPercent");
        QTest::addColumn<int>("withCard");
        QTest::addColumn<int>("withoutCard");
        const QString running = "running", off = "off", early = "before start", late = "after end";
        const QString none = "", memberPrice = "使用会员价", memberDiscount = "会员折扣", plain = "不优惠";
        for (const QString& p : {off, early, late}) {
            QTest::addRow("%s, no card", qPrintable(p)) << p << none << 100 << 100 << 100;
            QTest::addRow("%s, member price", qPrintable(p)) << p << memberPrice << 100 << 80 << 100;
            QTest::addRow("%s, member discount 85", qPrintable(p)) << p << memberDiscount << 85 << 85 << 100;
            QTest::addRow("%s, member discount 60", qPrintable(p)) << p << memberDiscount << 60 << 60 << 100;
        }
        QTest::newRow("running, no card") << running << none << 100 << 70 << 70;
        QTest::newRow("running, card without discount") << running << plain << 50 << 70 << 70;
        QTest::newRow("running, member price") << running << memberPrice << 100 << 70 << 70;
        QTest::newRow("running, member discount 85") << running << memberDiscount << 85 << 70 << 70;
        QTest::newRow("running, member discount 60") << running << memberDiscount << 60 << 60 << 70;
    }
    void lowestPriceAmongTheRules()
    {
        QFETCH(QString, promotion);
        QFETCH(QString, mode);
        QFETCH(int, cardPercent);
        QFETCH(int, withCard);
        QFETCH(int, withoutCard);
        if (promotion == "running")
            param(16, QStringLiteral("是"), "2009-07-15", "2009-07-20"); // today is its first day
        else if (promotion == "before start")
            param(16, QStringLiteral("是"), "2009-07-16", "2009-07-20");
        else if (promotion == "after end")
            param(16, QStringLiteral("是"), "2009-07-01", "2009-07-14");
        else
            param(16, QStringLiteral("否"), "2009-07-01", "2009-07-31");

        add("1001"); // rung up before the card
        QCOMPARE(m_till->lines().at(0).percent, withoutCard);
        if (!mode.isEmpty()) {
            card("990", mode, cardPercent);
            m_till->attachCard("990");
        }
        add("1001"); // rung up with the card
        for (const BasketLine& line : m_till->lines())
            QCOMPARE(line.percent, withCard);
        QCOMPARE(m_till->saleTotal(), 2.0 * withCard);
        QCOMPARE(value("SELECT SUM(JE) FROM SYSPMX_TAB").toDouble(), 2.0 * withCard);

        m_till->detachCard();
        for (const BasketLine& line : m_till->lines())
            QCOMPARE(line.percent, withoutCard);
        QCOMPARE(value("SELECT SUM(JE) FROM SYSPMX_TAB").toDouble(), 2.0 * withoutCard);
    }

    // Rows that arrived by replication or another tool with text in a number column are
    // refused by name, and nothing is written.
    void untrustedNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("named");
        QTest::newRow("card discount empty") << "HY_INFO"
                                             << "ZK"
                                             << ""
                                             << "991";
        QTest::newRow("card discount text") << "HY_INFO"
                                            << "ZK"
                                            << "abc"
                                            << "abc";
        QTest::newRow("card discount negative") << "HY_INFO"
                                                << "ZK"
                                                << "-10"
                                                << "-10";
        QTest::newRow("goods price text") << "SP_INFO"
                                          << "LSJ"
                                          << "abc"
                                          << "LSJ";
        QTest::newRow("goods price empty") << "SP_INFO"
                                           << "LSJ"
                                           << ""
                                           << "LSJ";
        QTest::newRow("goods member percent text") << "SP_INFO"
                                                   << "HYZK"
                                                   << "x"
                                                   << "HYZK";
        QTest::newRow("goods promotion percent empty") << "SP_INFO"
                                                       << "CXZK"
                                                       << ""
                                                       << "CXZK";
    }
    void untrustedNumbersAreRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        card("991", "会员折扣", 90);
        goods("8001", "", "羊毛大衣", 300);
        add("1001");
        const QString where = table == "HY_INFO" ? "KH = '991'" : "BH = '8001'";
        Sql::exec("UPDATE " + table + " SET " + column + " = ? WHERE " + where, {stored});
        try {
            if (table == "HY_INFO")
                m_till->attachCard("991");
            else
                add("8001");
            QFAIL("an unusable number was accepted");
        } catch (const TillError& e) {
            QVERIFY2(e.text().contains(named), qPrintable(e.text()));
            QVERIFY2(e.text().contains(table == "HY_INFO" ? "991" : "8001"), qPrintable(e.text()));
        }
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);
        QCOMPARE(value("SELECT JE FROM SYSPMX_TAB").toDouble(), 100.0);
        QCOMPARE(m_till->saleTotal(), 100.0);
        QVERIFY(m_till->cardNo().isEmpty());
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

    // A card that may not be used today is refused at F4 by its state or end date; the
    // basket keeps its prices.
    void cardsThatMayNotBeUsedAreRefused_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QVariant>("limited");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("named"); // empty: the card is accepted
        QTest::newRow("normal") << "正常" << QVariant(0) << ""
                                << "";
        QTest::newRow("lost") << "挂失" << QVariant(0) << ""
                              << "挂失";
        QTest::newRow("void") << "作废" << QVariant(0) << ""
                              << "作废";
        QTest::newRow("blocked for now") << "暂时禁用" << QVariant(0) << ""
                                         << "暂时禁用";
        QTest::newRow("period ends today") << "正常" << QVariant(1) << "2009-07-15"
                                           << "";
        QTest::newRow("period ended yesterday") << "正常" << QVariant(1) << "2009-07-14"
                                                << "2009-7-14";
        QTest::newRow("period ended, stored as text") << "正常" << QVariant("True") << "2009-07-01"
                                                      << "2009-7-1";
        QTest::newRow("ended date, no period") << "正常" << QVariant(0) << "2009-07-01"
                                               << "";
    }
    void cardsThatMayNotBeUsedAreRefused()
    {
        QFETCH(QString, state);
        QFETCH(QVariant, limited);
        QFETCH(QString, endDate);
        QFETCH(QString, named);
        card("920", "会员折扣", 90);
        Sql::exec("UPDATE HY_INFO SET ZT = ?, QXXF = ?, DQRQ = ? WHERE KH = '920'",
                  {state, limited, endDate.isEmpty() ? QVariant() : QVariant(endDate)});
        add("1001");
        if (named.isEmpty()) {
            m_till->attachCard("920");
            QCOMPARE(m_till->saleTotal(), 90.0);
            return;
        }
        try {
            m_till->attachCard("920");
            QFAIL("the card was accepted");
        } catch (const TillError& e) {
            QVERIFY2(e.text().contains(named) && e.text().contains("920"), qPrintable(e.text()));
        }
        QVERIFY(m_till->cardNo().isEmpty());
        QCOMPARE(value("SELECT JE FROM SYSPMX_TAB").toDouble(), 100.0);
    }

    // Stored value is spent at the till: only from a card that holds money, never above its
    // balance; the balance falls in the settlement and the history row shows what is left.
    void payingFromTheCardBalance()
    {
        goods("6003", "", "皮夹克", 300);
        card("930", "不优惠", 100);
        Sql::exec("UPDATE HY_INFO SET GKLX = '储值卡', KNJE = 200, PW = ? WHERE KH = '930'",
                  {PasswordHash::make("1234")});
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
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(99, 0, 0, 0, 201)); // above the balance
        QCOMPARE(m_shop->count("SYJL_TAB"), 0);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), 200.0);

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
        Sql::exec("UPDATE HY_INFO SET KNJE = KNJE + 80 WHERE KH = '930'");
        m_till->settleMethods(0, 0, 0, 0, 50);
        QCOMPARE(value("SELECT KNJE FROM HY_INFO WHERE KH = '930'").toDouble(), 30.0);
        QCOMPARE(value("SELECT JCJE FROM HYXFJL_TAB WHERE KH = '930' ORDER BY rowid DESC LIMIT 1").toDouble(), 30.0);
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
        QTest::newRow("tiny step would give infinite points") << "1e-320"
                                                              << "10" << 250 << 0.0;
        QTest::newRow("switched off") << "100"
                                      << "10" << 250 << 0.0;
    }
    void pointsFollowParameter13()
    {
        QFETCH(QString, step);
        QFETCH(QString, points);
        QFETCH(int, price);
        QFETCH(double, earned);
        const bool off = QString(QTest::currentDataTag()) == "switched off";
        param(13, off ? QStringLiteral("否") : QStringLiteral("是"), step, points);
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
        // A walk-in's sale carries empty text as its card number, not null.
        QCOMPARE(value("SELECT COUNT(*) FROM HYXFJL_TAB WHERE KH = ''").toInt(), 1);
        QCOMPARE(value("SELECT COUNT(*) FROM SYJL_TAB WHERE HYKH = ''").toInt(), 1);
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

    void aReturnResumedAfterARestartStaysAReturn()
    {
        card("912", "会员折扣", 90, 1000, 100);
        m_till->setMode(SaleMode::Return);
        add("1002");
        m_till->attachCard("912");

        m_till = std::make_unique<Till>(); // the program ended; a new one starts in sale mode
        QCOMPARE(m_till->mode(), SaleMode::Sale);
        m_till->openTransaction();
        QVERIFY(m_till->wasRecovered());
        QCOMPARE(m_till->mode(), SaleMode::Return);
        QCOMPARE(m_till->cardNo(), QString("912"));
        QCOMPARE(m_till->discountPercent(), 90);
        m_till->settleSingle(45);
        QCOMPARE(value("SELECT LB FROM SYJL_TAB").toString(), QString("退货"));
        QCOMPARE(value("SELECT KC FROM SP_INFO WHERE BH = '1002'").toDouble(), 11.0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '912'").toDouble(), 955.0);

        // A basket brought back after the card was cancelled comes back without it.
        m_till->openTransaction();
        m_till->setMode(SaleMode::Sale);
        add("1001");
        m_till->attachCard("912");
        m_till->detachCard();
        reopenTill();
        QVERIFY(m_till->wasRecovered());
        QVERIFY(m_till->cardNo().isEmpty());
        QCOMPARE(m_till->saleTotal(), 100.0);
        QCOMPARE(m_shop->count("SYZT_TAB"), 1); // the state of one basket only
    }

    void paymentAmounts()
    {
        param(13, QStringLiteral("是"), "100", "10");
        card("913", "不优惠", 100, 0, 0);
        goods("6002", "", "羽绒服", 250);
        m_till->attachCard("913");
        add("6002");
        // No method takes a negative amount; nothing is written.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->settleMethods(350, 0, 0, -100));
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->SaveTransaction(Payment{-1, 0, 0, 0, 0, 251}));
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
        m_till->settleMethods(0, 0, 250, 0);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '913'").toDouble(), 200.0);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '913'").toDouble(), 20.0);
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
