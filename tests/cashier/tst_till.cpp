/*
 * Drives Till and the lookup's TShangPinCXDM directly against a shop database, with no window
 * shown, and checks each result both in memory and in the tables it writes (SYSPMX_TAB, SYJL_TAB,
 * HY_INFO, XHKCMX_TAB, SP_INFO). TestTill inherits TillCase privately. Each test builds its data
 * with goods, model, card and param, rings lines up through add or addGoodsLine, and reads rows
 * back with value and m_shop->count. Each data-driven test pairs a _data function that fills Qt
 * Test columns with a body that fetches them, so the body runs once per row. The totals show goods
 * 1001 and 1002 listing at 100 and 50, and the pricing cases rely on that.
 */
#include "TillCase.h"
#include "TillFixture.h"
#include "cashier/BasketModel.h"
#include "cashier/ShangPinCXDMUnit.h"
#include "cashier/Till.h"
#include "cashier/TillInput.h"
#include "common/Clock.h"
#include "common/LocalSettings.h"
#include "common/PinyinInitials.h"
#include "common/Session.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/Sql.h"
#include "data/TableObject.h"
#include "data/WalCheckpointer.h"
#include "support/TestShop.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace TillFixture;

// The till's basket and pricing against a real shop file: codes, models, line amounts,
// promotions, member prices, the cards that may be used, deleting and typed numbers.
class TestTill : public QObject, private TillCase
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function and every data row. Each run
    // therefore starts with TillCase's begin and closes with its end.
    void init() { begin(); }
    void cleanup() { end(); }

    // A return against a receipt: the sale's lines at the prices paid, the sale's card, never
    // more than was sold over all its returns; without a receipt only under the right.
    void returnsAgainstAReceiptStayWithinTheSale()
    {
        // Card 912 gives 90 percent, with 1000 and 100 as its starting LJXF and JF. The full
        // return below brings LJXF back to exactly that 1000.
        card("912", "会员折扣", 90, 1000, 100);
        add("1002", 3);
        add("1001");
        m_till->attachCard("912");
        // settleSingle takes the amount tendered, and 1000 covers the discounted total. The
        // SavedSale it returns carries the receipt number, the lines as paid and the total.
        const SavedSale sale = m_till->settleSingle(1000);
        m_till->openTransaction();
        // In return mode, returnableLines offers the sale's lines, each with what it sold, the
        // amount paid and left() still returnable.
        m_till->setMode(SaleMode::Return);
        const QVector<ReturnLimits::Line> offered = m_till->returnableLines(sale.receiptNo);
        QCOMPARE(offered.size(), 2);
        QCOMPARE(offered.at(0).sold.goodsNo, QString("1002"));
        QCOMPARE(offered.at(0).left(), 3);
        QCOMPARE(offered.at(0).paid, sale.lines.at(0).amount);
        QVERIFY(offered.at(0).paid < 3 * 50); // the card's discount was paid, not the list price

        // Each case makes one addReturnLine call against the sale with an index into the offered
        // lines and a quantity. It says whether the call must be taken, adding one line, or
        // refused with TillError, adding none.
        struct Case
        {
            int index;
            int quantity;
            bool taken;
        };
        const Case cases[] = {{0, 4, false}, {0, 0, false}, {0, -1, false}, {0, 2, true}, {0, 2, false},
                              {0, 1, true},  {0, 1, false}, {1, 2, false},  {2, 1, false}, {1, 1, true}};
        for (const Case& c : cases) {
            // Counting lines before and after each call proves that a refused case added nothing.
            const int before = static_cast<int>(m_till->lines().size());
            if (c.taken)
                m_till->addReturnLine(sale.receiptNo, c.index, c.quantity);
            else
                QVERIFY_THROWS_EXCEPTION(TillError, m_till->addReturnLine(sale.receiptNo, c.index, c.quantity));
            QCOMPARE(int(m_till->lines().size()), before + (c.taken ? 1 : 0));
        }
        QCOMPARE(m_till->saleTotal(), sale.total); // all back: exactly what was paid, to the cent
        QCOMPARE(m_till->cardNo(), QString("912"));
        QCOMPARE(m_till->returnOf(), sale.receiptNo);
        QVERIFY_THROWS_EXCEPTION(TillError, add("1001")); // not from the catalogue beside the receipt
        m_till->attachCard("912");                         // a card given now changes no refund
        QCOMPARE(m_till->saleTotal(), sale.total);

        // Brought back after a restart, still against the same sale.
        reopenTill();
        QCOMPARE(m_till->returnOf(), sale.receiptNo);
        const SavedSale back = m_till->settleSingle(sale.total);
        QCOMPARE(value("SELECT YDJH FROM SYJL_TAB WHERE DJH = ?", {back.receiptNo}).toString(), sale.receiptNo);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '912'").toDouble(), 1000.0);

        // A second return finds nothing left.
        m_till->openTransaction();
        // Every line of the sale now has left() at 0, so any further return line is refused.
        for (const ReturnLimits::Line& l : m_till->returnableLines(sale.receiptNo))
            QCOMPARE(l.left(), 0);
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->addReturnLine(sale.receiptNo, 0, 1));
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->returnableLines(back.receiptNo)); // a return is no sale
        // A receipt number that matches no stored sale is refused too.
        QVERIFY_THROWS_EXCEPTION(TillError, m_till->returnableLines("S2009-7-15-99"));

        // Without a receipt: today's price, and only for an operator with the right.
        QCOMPARE(add("1001"), int(Till::Added));
        m_till->cancelTransaction();
        // Deleting this RIGHT_TAB row for 张三 makes the same add throw. That shows the row is what
        // allowed the add without a receipt just before.
        Sql::exec("DELETE FROM RIGHT_TAB WHERE OPXM = '张三' AND R_ID = 47");
        QVERIFY_THROWS_EXCEPTION(TillError, add("1001"));
    }

    // Both storage orders are tried, so the result cannot depend on which row a lookup meets
    // first.
    void goodsNumberWinsOverAnotherGoodsBarcode_data()
    {
        QTest::addColumn<bool>("barcodeOwnerFirst");
        QTest::newRow("goods with the barcode stored first") << true;
        QTest::newRow("goods with the number stored first") << false;
    }

    void goodsNumberWinsOverAnotherGoodsBarcode()
    {
        QFETCH(bool, barcodeOwnerFirst);
        if (barcodeOwnerFirst) {
            goods("P1", "777", "甲", 10);
            goods("777", "", "乙", 20);
        } else {
            goods("777", "", "乙", 20);
            goods("P1", "777", "甲", 10);
        }
        // The padded code is trimmed and matches goods 777 by its number, not P1 by its barcode.
        QCOMPARE(add(" 777 "), int(Till::Added));
        QCOMPARE(m_till->lines().last().goodsNo, QString("777"));
    }

    void barcodeOfTwoGoodsIsRefusedNamingBoth()
    {
        // Two goods share barcode 888. The add must throw a UserError whose text names both goods
        // numbers, and it must leave the basket empty.
        goods("A1", "888", "甲", 10);
        goods("A2", "888", "乙", 20);
        QString refusal;
        try {
            add("888");
        } catch (const UserError& e) {
            refusal = e.text();
        }
        QVERIFY2(refusal.contains("A1") && refusal.contains("A2"), qPrintable(refusal));
        QVERIFY(m_till->lines().isEmpty());
        QCOMPARE(add("A2"), int(Till::Added)); // the goods number still sells it
    }

    // A stock figure typed in the lookup window's model grid moves the goods' stock with it.
    void lookupModelCorrectionKeepsGoodsStockTheSumOfItsModels()
    {
        // Goods 4001 holds 12 in stock, split across its models as 5 and 7.
        goods("4001", "6904001", "连帽卫衣", 189, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        model("4001", 2, "M", 2, "白色", 7);
        TShangPinCXDM lookup;
        lookup.showModelsOf("4001");
        TableObject* models = lookup.TB_XHKCMX();
        // Row 1 is model 2 (M, stock 7). Setting its KC to 3 and posting it must bring SP_INFO's
        // KC to 5 + 3 = 8, store the row marked 待更新, and clear the grid's modified flag.
        QVERIFY(models->setValue(1, "KC", 3));
        QVERIFY(models->setValue(1, "XHMC", "中码"));
        lookup.postModelRow(1);
        QCOMPARE(Sql::scalar("SELECT KC FROM SP_INFO WHERE BH = '4001'").toDouble(), 8.0);
        QCOMPARE(m_shop->count("XHKCMX_TAB", "XHBH = 2 AND KC = 3 AND XHMC = '中码' AND UP_STATE = '待更新'"), 1);
        QVERIFY(!models->isModified(1));
    }

    // The lookup's search, one query over the stored initials, finds what the rule written
    // out row by row finds, in the same order: exact numbers and barcodes first.
    void lookupSearchFindsWhatTheRowByRowRuleFinds()
    {
        goods("7001", "", "衬衫", 80);
        goods("7002", "7001", "纯棉衬衫", 99); // its barcode is another goods' number
        goods("MC-01", "6900001", "Polo衫", 120);
        goods("mc-02", "690000", "ｐｏｌｏ　短袖", 60); // full-width letters
        goods("a*b", "6[9]*", "星号?款", 10);           // wildcards stand for themselves
        goods("8001", "", "ΣΙΓΜΑ 外套", 300);
        // A row with NULL barcode and NULL name checks that both the lookup and the rule treat
        // missing text as empty.
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, QYBH) VALUES ('9001', NULL, NULL, 0)");

        // rowByRow states the rule the lookup must keep. The text is trimmed and empty text finds
        // nothing. An exact number or non-empty barcode goes first. Then come a number prefix (any
        // case), a barcode prefix (exact case), and a name that contains the text (any case) or
        // matches through PinyinInitials. Each group keeps rowid order.
        const auto rowByRow = [](const QString& typed, TShangPinCXDM::SearchBy by) {
            const QString text = typed.trimmed();
            QStringList exact, partial;
            if (text.isEmpty())
                return exact;
            const bool any = by == TShangPinCXDM::SearchBy::Any;
            const bool byNumber = any || by == TShangPinCXDM::SearchBy::Number;
            const bool byBarcode = any || by == TShangPinCXDM::SearchBy::Barcode;
            const bool byName = any || by == TShangPinCXDM::SearchBy::Name;
            QSqlQuery q = Sql::exec("SELECT BH, MC, TXM FROM SP_INFO ORDER BY rowid");
            while (q.next()) {
                const QString number = q.value(0).toString();
                const QString name = q.value(1).toString();
                const QString barcode = q.value(2).toString();
                // The else keeps a goods out of the partial list once it matched exactly, so no
                // number appears twice.
                if ((byNumber && number == text) || (byBarcode && !barcode.isEmpty() && barcode == text))
                    exact << number;
                else if ((byNumber && number.startsWith(text, Qt::CaseInsensitive)) ||
                         (byBarcode && barcode.startsWith(text)) ||
                         (byName && (name.contains(text, Qt::CaseInsensitive) || PinyinInitials::matches(name, text))))
                    partial << number;
            }
            return exact + partial;
        };

        using By = TShangPinCXDM::SearchBy;
        // The searches cover each SearchBy, letter case, full-width letters, surrounding spaces,
        // and *, ?, %, [ taken literally. They also cover Greek final sigma, a row with NULLs and
        // texts that find nothing.
        const QList<QPair<QString, By>> searches = {
            {"7001", By::Any},  {"7001", By::Number},   {"7001", By::Barcode}, {"7001", By::Name},
            {"70", By::Any},    {"cs", By::Any},        {"CS", By::Name},      {"cmcs", By::Name},
            {"衬", By::Any},    {" 衬衫 ", By::Any},    {"mc", By::Number},    {"MC-0", By::Any},
            {"polo", By::Any},  {"ＰＯＬＯ", By::Name}, {"POLO", By::Name},    {"69", By::Barcode},
            {"6[9]", By::Any},  {"6[", By::Barcode},    {"*", By::Any},        {"?", By::Name},
            {"a*", By::Number}, {"A*B", By::Any},       {"σιγμα", By::Name},   {"ς", By::Name},
            {"xhk", By::Any},   {"9001", By::Any},      {"", By::Any},         {"%", By::Any},
            {"zzz", By::Any},   {"1", By::Any},
        };
        TShangPinCXDM lookup;
        // Each search must equal the rule's list. A failure prints the text, the SearchBy value
        // and both lists.
        for (const auto& [typed, by] : searches) {
            QStringList found;
            for (const GoodsListRow& row : lookup.search(typed, by))
                found << row.number;
            QVERIFY2(found == rowByRow(typed, by),
                     qPrintable(QString("%1 (%2): %3 / %4")
                                    .arg(typed)
                                    .arg(int(by))
                                    .arg(found.join(','), rowByRow(typed, by).join(','))));
        }
        // Not only two empty lists alike: a few answers spelled out.
        const auto numbers = [&lookup](const QString& typed, By by) {
            QStringList out;
            for (const GoodsListRow& row : lookup.search(typed, by))
                out << row.number;
            return out;
        };
        // 7001 is one goods' number and the other's barcode, so both are exact matches, in rowid
        // order.
        QCOMPARE(numbers("7001", By::Any), QStringList({"7001", "7002"}));
        // Full-width ＰＯＬＯ finds only mc-02, whose name is written in full-width letters. Polo衫 is
        // not found by it.
        QCOMPARE(numbers("ＰＯＬＯ", By::Name), QStringList({"mc-02"}));
        // A lone final sigma matches ΣΙΓΜΑ without regard to case.
        QCOMPARE(numbers("ς", By::Name), QStringList({"8001"}));
        // xhk finds a*b only through PinyinInitials on its name 星号?款.
        QCOMPARE(numbers("xhk", By::Any), QStringList({"a*b"}));
    }

    void unknownOrEmptyCodeAddsNothing()
    {
        goods("3001", "", "无条码商品", 10); // an empty code must not find goods without barcode
        int stock = 99;
        // stock starts at 99 so the test can see that an unknown code writes 0 into it.
        QCOMPARE(add("nope", 1, &stock), int(Till::NoSuchGoods));
        QCOMPARE(stock, 0);
        QCOMPARE(add(""), int(Till::NoSuchGoods));
        QVERIFY(m_till->lines().isEmpty());
        // No SYSPMX_TAB row either: a code that finds nothing writes nothing.
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 0);
    }

    void goodsWithModelsShowsFirstModelStockAndTakesTheChosenModel()
    {
        goods("4001", "6904001", "连帽卫衣", 189, 12);
        model("4001", 1, "S", 1, "黑色", 5);
        model("4001", 2, "M", QVariant(), "", 7);
        goods("4002", "6904002", "棒球帽", 59, 3);
        model("4002", 9, "均码", 2, "白色", 3);

        // The chooser callback records the label and the offered rows, then picks index 1, the
        // second model, M.
        QVector<ModelRow> offered;
        QString label;
        int stock = -1;
        const int result = m_till->addGoodsLine(
            "6904001", 2,
            [&](const QString& l, const QVector<ModelRow>& rows) {
                label = l;
                offered = rows;
                return std::optional<int>(1);
            },
            &stock);
        QCOMPARE(result, int(Till::Added));
        // The stock shown is 5, the first model's stock, not the 12 of the goods or the 7 of the
        // chosen model.
        QCOMPARE(stock, 5);
        QCOMPARE(label, QString("商品名称：连帽卫衣"));
        QCOMPARE(offered.size(), 2); // only this goods' rows
        const BasketLine line = m_till->lines().last();
        // Model 2 was stored with a null colour number and an empty colour name. The line carries
        // them as a null and an empty string.
        QCOMPARE(line.modelNo.toInt(), 2);
        QCOMPARE(line.modelName, QString("M"));
        QVERIFY(line.colourNo.isNull());
        QCOMPARE(line.colourName, QString());

        // Cancelling the chooser adds nothing and keeps the total, but still shows the stock.
        const double total = m_till->saleTotal();
        stock = -1;
        // The chooser from noModel() picks nothing, so the result is ChooserCancelled while the
        // first model's stock is still written out.
        QCOMPARE(m_till->addGoodsLine("4001", 1, noModel(), &stock), int(Till::ChooserCancelled));
        QCOMPARE(stock, 5);
        QCOMPARE(m_till->lines().size(), 1);
        QCOMPARE(m_till->saleTotal(), total);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);

        // Goods without models shows its own stock and stores null model columns.
        QCOMPARE(add("1001", 1, &stock), int(Till::Added));
        // Goods 1001 has no models. It shows its own stock of 20 and writes NULL into XHBH and
        // XHMC.
        QCOMPARE(stock, 20);
        QCOMPARE(m_shop->count("SYSPMX_TAB", "BH = '1001' AND XHBH IS NULL AND XHMC IS NULL"), 1);
    }

    void lineAmounts_data()
    {
        // Columns: the quantity, the goods price, the card's percent, and the expected line
        // amount.
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("amount");
        QTest::newRow("quantity 0") << 0 << 100.0 << 100 << 0.0;
        QTest::newRow("negative quantity") << -2 << 100.0 << 100 << -200.0;
        // The expected amount is 3 × (19.9 × 90 / 100), about 53.73. Zero and negative quantities
        // give amounts of 0 and -200.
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
        // 1002 is rung up before the card, so the total taken just below already includes it at
        // the card's percent.
        add("1002"); // 50 at the card's discount later
        m_till->attachCard("900");
        const double before = m_till->saleTotal();
        QCOMPARE(add("5001", quantity), int(Till::Added));
        const BasketLine line = m_till->lines().last();
        QCOMPARE(line.percent, percent);
        // The line amount, the growth of saleTotal and the stored JE must all agree.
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
        // At 20 and 90 percent the line becomes 3 × 20 × 90 / 100 = 54, and the stored DJ follows.
        QVERIFY(m_till->changePrice(0, 20));
        QCOMPARE(m_till->lines().at(0).amount, 54.0);
        QCOMPARE(m_till->lines().at(0).price, 20.0);
        QCOMPARE(m_till->saleTotal(), 54.0); // not 53.73 + 0.27 with its binary remainder
        QCOMPARE(value("SELECT DJ FROM SYSPMX_TAB").toDouble(), 20.0);
        // changePrice returns false for an index with no line.
        QVERIFY(!m_till->changePrice(5, 1)); // no such line
    }

    void promotionSpan_data()
    {
        // Columns: the promotion's start and end text, the moment to test, and whether the
        // promotion runs at that moment.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("runs");
        // Start and end are whole days. A one-day span runs from 00:00 to 23:59:59 of that day and
        // not a minute outside it. An end date includes its whole day, and unreadable dates never
        // run.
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
        // The first argument is the switch: 否 turns the promotion off whatever the dates.
        QVERIFY(!Till::promotionRuns(QStringLiteral("否"), start, end, now));

        // Through a rung-up line: the promotion overrides the member price.
        param(16, QStringLiteral("是"), start, end);
        card("901", "使用会员价", 100);
        m_till->attachCard("901");
        // The till's clock is moved to the row's moment before the line is added.
        Clock::set(now);
        add("1001");
        QCOMPARE(m_till->lines().last().percent, runs ? 70 : 80);
    }

    void memberDiscountRepricesTheBasketAndCancellingRestoresIt()
    {
        // 1001 at 100 and 1002 at 50 become 90 and 45 when the card is attached, 135 in all. The
        // stored JE sum follows.
        card("902", "会员折扣", 90);
        add("1001");
        add("1002");
        m_till->attachCard("902");
        QCOMPARE(m_till->lines().at(0).amount, 90.0);
        QCOMPARE(m_till->lines().at(1).amount, 45.0);
        QCOMPARE(m_till->saleTotal(), 135.0);
        QCOMPARE(m_till->discountPercent(), 90);
        // memberLabels index 3 carries the kind of discount the card gives.
        QCOMPARE(m_till->memberLabels().at(3), QString("优惠方式：会员折扣"));
        QCOMPARE(value("SELECT SUM(JE) FROM SYSPMX_TAB").toDouble(), 135.0);

        // detachCard brings back the list prices (150), percent 100, an empty card number and the
        // bare labels.
        m_till->detachCard();
        QCOMPARE(m_till->saleTotal(), 150.0);
        QCOMPARE(m_till->discountPercent(), 100);
        QCOMPARE(m_till->cardNo(), QString());
        QCOMPARE(m_till->memberLabels(), Till::bareMemberLabels());
    }

    void totalIsTheSumOfTheLinesAfterPromotionPricedLines()
    {
        // With the promotion running, 1001 rings up at 70. The card's 90 would be dearer, so the
        // line keeps 70 and the total is that one line.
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
        // Columns: the promotion's state, the card's mode (empty for no card), the card's percent,
        // and the line percent expected with and without the card.
        QTest::addColumn<QString>("promotion");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("cardPercent");
        QTest::addColumn<int>("withCard");
        QTest::addColumn<int>("withoutCard");
        const QString running = "running", off = "off", early = "before start", late = "after end";
        const QString none = "", memberPrice = "使用会员价", memberDiscount = "会员折扣", plain = "不优惠";
        // When the promotion is off, not yet started or already ended, a line gets the card's rule
        // or the list price.
        for (const QString& p : {off, early, late}) {
            QTest::addRow("%s, no card", qPrintable(p)) << p << none << 100 << 100 << 100;
            QTest::addRow("%s, member price", qPrintable(p)) << p << memberPrice << 100 << 80 << 100;
            QTest::addRow("%s, member discount 85", qPrintable(p)) << p << memberDiscount << 85 << 85 << 100;
            QTest::addRow("%s, member discount 60", qPrintable(p)) << p << memberDiscount << 60 << 60 << 100;
        }
        // While the promotion runs a line gets 70 unless the card gives less, as the 60 percent
        // discount does. 不优惠 with 50 still yields 70, so its percent is not applied.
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
        // The span is set relative to the test's today: running from today, starting the next day,
        // ended the day before, or switched off.
        if (promotion == "running")
            param(16, QStringLiteral("是"), "2009-07-15", "2009-07-20"); // today is its first day
        else if (promotion == "before start")
            param(16, QStringLiteral("是"), "2009-07-16", "2009-07-20");
        else if (promotion == "after end")
            param(16, QStringLiteral("是"), "2009-07-01", "2009-07-14");
        else
            param(16, QStringLiteral("否"), "2009-07-01", "2009-07-31");

        // A line rung up before the card must be repriced when the card arrives. A line rung up
        // with the card must get the same percent.
        add("1001"); // rung up before the card
        QCOMPARE(m_till->lines().at(0).percent, withoutCard);
        if (!mode.isEmpty()) {
            card("990", mode, cardPercent);
            m_till->attachCard("990");
        }
        add("1001"); // rung up with the card
        for (const BasketLine& line : m_till->lines())
            QCOMPARE(line.percent, withCard);
        // 1001 lists at 100, so each line's amount equals its percent. Two lines make twice that:
        // running with discount 60 gives 120.
        QCOMPARE(m_till->saleTotal(), 2.0 * withCard);
        QCOMPARE(value("SELECT SUM(JE) FROM SYSPMX_TAB").toDouble(), 2.0 * withCard);

        // Dropping the card must reprice both lines to the percent they would have without one.
        m_till->detachCard();
        for (const BasketLine& line : m_till->lines())
            QCOMPARE(line.percent, withoutCard);
        QCOMPARE(value("SELECT SUM(JE) FROM SYSPMX_TAB").toDouble(), 2.0 * withoutCard);
    }

    // Rows that arrived by replication or another tool with text in a number column are
    // refused by name, and nothing is written.
    void untrustedNumbersAreRefused_data()
    {
        // Columns: the table, the column overwritten, the text stored there, and what the refusal
        // message must contain.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("named");
        // An empty discount has no text to quote, so the message must name the card 991. For
        // goods, the message names the column instead of the stored value.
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
        // The chosen column receives the text through a bound value, on card 991 or goods 8001.
        Sql::exec("UPDATE " + table + " SET " + column + " = ? WHERE " + where, {stored});
        // Attaching the card or adding the goods must throw TillError. The message must name the
        // bad value or column and the card or goods number.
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
        // Afterwards the basket is as before: one 1001 line at 100 and no card attached.
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);
        QCOMPARE(value("SELECT JE FROM SYSPMX_TAB").toDouble(), 100.0);
        QCOMPARE(m_till->saleTotal(), 100.0);
        QVERIFY(m_till->cardNo().isEmpty());
    }

    void aCardWithAnUnusableDiscountIsRefused()
    {
        // A discount of 92.5 is refused and quoted. The card stays off and the total stays at 100,
        // and an unknown card number throws as well.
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
        // Columns: the state ZT, the QXXF flag, the end date DQRQ, and what the refusal must name,
        // empty when the card is accepted.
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
        // A period ending today is still usable. One ending the day before is refused, naming the
        // date without leading zeros. QXXF stored as the text True counts as set, and an end date
        // without the flag is not checked.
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
        // An empty endDate is stored as NULL rather than as empty text.
        Sql::exec("UPDATE HY_INFO SET ZT = ?, QXXF = ?, DQRQ = ? WHERE KH = '920'",
                  {state, limited, endDate.isEmpty() ? QVariant() : QVariant(endDate)});
        add("1001");
        if (named.isEmpty()) {
            m_till->attachCard("920");
            // An accepted card reprices 1001 to 90.
            QCOMPARE(m_till->saleTotal(), 90.0);
            return;
        }
        try {
            m_till->attachCard("920");
            QFAIL("the card was accepted");
        } catch (const TillError& e) {
            // The refusal names the state or date and the card number, and the stored line stays
            // at 100.
            QVERIFY2(e.text().contains(named) && e.text().contains("920"), qPrintable(e.text()));
        }
        QVERIFY(m_till->cardNo().isEmpty());
        QCOMPARE(value("SELECT JE FROM SYSPMX_TAB").toDouble(), 100.0);
    }

    void deleteAndCancel()
    {
        add("1001");
        add("1002");
        const QString receipt = m_till->receiptNo();
        QVERIFY(m_till->deleteLine(0));
        QCOMPARE(m_till->saleTotal(), 50.0);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 1);
        // Cancelling empties the basket and its rows but keeps the receipt number. The next line
        // is written under that same number.
        m_till->cancelTransaction();
        QCOMPARE(m_till->saleTotal(), 0.0);
        QCOMPARE(m_shop->count("SYSPMX_TAB"), 0);
        QCOMPARE(m_till->receiptNo(), receipt);
        add("1002");
        QCOMPARE(m_shop->count("SYSPMX_TAB", "DJH = ?", {receipt}), 1);

        // Cancel on a basket that was never opened still zeroes the total.
        m_till->cancelTransaction();
        // After reopenTill following a cancel, no basket is open. Cancelling still sets the total
        // to 0, and deleteLine on the empty basket returns false.
        reopenTill();
        QVERIFY(!m_till->basketOpen());
        m_till->cancelTransaction();
        QCOMPARE(m_till->saleTotal(), 0.0);
        QVERIFY(!m_till->deleteLine(0));
    }

    void pointsFollowParameter13_data()
    {
        // Columns: parameter 13's step and points text, the goods price, and the points the sale
        // must earn.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("points");
        QTest::addColumn<int>("price");
        QTest::addColumn<double>("earned");
        // Points are price / step × points: 250 / 100 × 10 = 25, and 99 / 100 × 10 = 9.9. A step
        // of 0, empty, text or so small that the division overflows earns nothing.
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
        // This row repeats the first row's numbers. The body recognises its tag and stores
        // parameter 13 as 否.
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
        // Card 905 gives no discount and starts at 1000 spend and 100 points, so both grow only by
        // this sale.
        card("905", "不优惠", 100, 1000, 100);
        m_till->attachCard("905");
        add("6001");
        // The price is tendered exactly. The sale reports the points added, and HY_INFO gains them
        // in JF and the price in LJXF.
        const SavedSale sale = m_till->settleSingle(price);
        QCOMPARE(sale.pointsAdded, earned);
        QCOMPARE(value("SELECT JF FROM HY_INFO WHERE KH = '905'").toDouble(), 100 + earned);
        QCOMPARE(value("SELECT LJXF FROM HY_INFO WHERE KH = '905'").toDouble(), 1000.0 + price);
        QCOMPARE(m_shop->count("SYJL_TAB"), 1);
    }

    void typedNumbers_data()
    {
        // Columns: the typed text, whether wholeNumber accepts it, and whether number accepts it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("number");
        // Surrounding spaces are allowed. A decimal point makes a number but not a whole one,
        // while a comma decimal, empty text and trailing letters are neither.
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
        // badPrice's message quotes the text inside “ ” for every row, including the empty one.
        QVERIFY(TillInput::badPrice(text).contains("“" + text + "”"));
    }
};

// A core application without widgets is enough here, as no window is shown.
QTEST_GUILESS_MAIN(TestTill)
#include "tst_till.moc"
