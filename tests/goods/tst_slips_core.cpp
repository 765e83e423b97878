/*
 * Runs SlipService, SlipQueries and Stocktake against the database of a fresh TestShop in each
 * test, and reads the results back with plain SQL through the static helpers. Most tests seed
 * stock with addStock. They then build slip lines or count scans through the services' own
 * lookups, as a window would, and confirm a slip or end a count. init fixes Clock so slip numbers
 * and times are predictable, and cleanup releases it. Data-driven tests pair a _data function with
 * its body, and -999 marks a row that must be refused. failUpdatesOf makes one goods' update fail,
 * to show that a failure part-way leaves every table as it was.
 */
#include "common/Clock.h"
#include "common/UserError.h"
#include "data/DbError.h"
#include "data/Sql.h"
#include "goods/SlipQueries.h"
#include "goods/SlipService.h"
#include "goods/Stocktake.h"
#include "support/TestShop.h"

#include <QtTest>

// Slips and stocktaking as the shop's stock sees them: what a confirmed slip or an ended
// count does to goods and model stock, and that a failure part-way does nothing at all.
class TestSlipsCore : public QObject
{
    Q_OBJECT

private:
    // Goods 1001 with models M1 (7) and M2 (5), stock 12; goods 2001 without models, stock 5.
    static void addStock()
    {
        // Goods 1001's stock of 12 equals its models' 7 + 5, so totals and models agree before a
        // test changes either.
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, KC, QYBH) VALUES ('1001', '6901', '衬衫', 12, 0), "
                  "('2001', '6902', '袜子', 5, 0)");
        Sql::exec("INSERT INTO XHKCMX_TAB (SPBH, XHBH, XHMC, SBBH, SBMC, KC, QYBH) VALUES "
                  "('1001', 1, 'M1', 1, '红', 7, 0), ('1001', 2, 'M2', 2, '蓝', 5, 0)");
    }
    // When no goods has that number, the invalid QVariant converts to 0.
    static double goodsStock(const QString& bh)
    {
        return Sql::scalar("SELECT KC FROM SP_INFO WHERE BH = ?", {bh}).toDouble();
    }
    static double modelStock(const QString& bh, int xh)
    {
        return Sql::scalar("SELECT KC FROM XHKCMX_TAB WHERE SPBH = ? AND XHBH = ?", {bh, xh}).toDouble();
    }
    // The code is expected to name goods that addStock added. Model quantities are set by
    // position, and makeLine applies the line rules, throwing UserError on a refusal (see
    // lineRules).
    static SlipLine line(const QString& code, const QString& qty, const QString& price, QList<int> modelQty = {})
    {
        const std::optional<SlipGoods> goods = SlipService::findGoods(Sql::db(), code);
        QList<SlipModelRow> models = SlipService::modelRowsOf(Sql::db(), goods->number);
        // QList::value gives 0 past the end, so an empty modelQty leaves every model at zero,
        // which the "no model quantities" row relies on.
        for (int i = 0; i < models.size(); ++i)
            models[i].quantity = modelQty.value(i);
        return SlipService::makeLine(*goods, qty, price, models);
    }
    // enteredOn is a day before the clock's day. confirmMovesStockByKind shows that JHRQ takes the
    // clock's day while RLSJ keeps enteredOn.
    static SlipHeader header(const QString& kind)
    {
        SlipHeader h;
        h.kind = kind;
        h.supplier = "华丰服饰";
        h.enteredBy = "系统管理员";
        h.enteredOn = QDate(2009, 7, 14);
        return h;
    }
    // Only the first modelCounts.size() models are overwritten; the rest keep what scan gave them,
    // which is enough for enterCount "12" to agree with 1001's models.
    static CountScan scanned(int batch, const QString& code, QList<int> modelCounts = {})
    {
        std::optional<CountScan> s = Stocktake::scan(Sql::db(), batch, code, Clock::now());
        for (int i = 0; i < modelCounts.size(); ++i)
            s->models[i].counted = modelCounts.at(i);
        return *s;
    }
    // SQLite's RAISE(ABORT) in a BEFORE UPDATE trigger makes any update of that goods' SP_INFO row
    // fail with a database error, while the other goods still update.
    static void failUpdatesOf(const QString& goods)
    {
        Sql::execRaw(Sql::db(), QString("CREATE TRIGGER refuse BEFORE UPDATE ON SP_INFO WHEN NEW.BH = '%1' "
                                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                    .arg(goods));
    }

private Q_SLOTS:
    // A fixed clock makes the day in slip numbers, JHRQ and count times the same on every run.
    void init() { Clock::set(QDateTime(QDate(2009, 7, 15), QTime(10, 30))); }
    void cleanup() { Clock::reset(); }

    // The till's rule: a goods number wins over another goods' barcode; codes are trimmed.
    void slipAndCountFindGoodsByTheTillsRule()
    {
        TestShop shop;
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, KC, QYBH) VALUES ('P1', '777', '甲', 1, 0), "
                  "('777', '', '乙', 2, 0), ('P2', '6903', '丙', 3, 0)");
        // "777" is P1's barcode and goods 777's number; the number wins.
        QCOMPARE(SlipService::findGoods(shop.db(), "777")->number, QString("777"));
        QCOMPARE(SlipService::findGoods(shop.db(), " 6903 ")->number, QString("P2"));
        // A code that is only spaces finds nothing rather than throwing.
        QVERIFY(!SlipService::findGoods(shop.db(), "   "));
        // Stocktake::scan looks goods up by the same rule, including the trimming.
        QCOMPARE(Stocktake::scan(shop.db(), 1, "777 ", Clock::now())->goodsNo, QString("777"));
        QCOMPARE(Stocktake::scan(shop.db(), 1, "6903", Clock::now())->goodsNo, QString("P2"));

        // A second goods with barcode 6903 makes the barcode ambiguous. findGoods then throws a
        // UserError that names both numbers instead of choosing one.
        Sql::exec("INSERT INTO SP_INFO (BH, TXM, MC, KC, QYBH) VALUES ('P3', '6903', '丁', 0, 0)");
        QString refusal;
        try {
            SlipService::findGoods(shop.db(), "6903");
        } catch (const UserError& e) {
            refusal = e.text();
        }
        // If nothing was thrown, refusal stays empty and the check fails.
        QVERIFY2(refusal.contains("P2") && refusal.contains("P3"), qPrintable(refusal));
    }

    // The sign turns the expected changes into additions for 进货 and subtractions for 退货, e.g. 退货
    // leaves 12 - 10 = 2.
    void confirmMovesStockByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sign");
        QTest::newRow("进货") << "进货" << 1;
        QTest::newRow("退货 takes out") << "退货" << -1;
    }
    void confirmMovesStockByKind()
    {
        QFETCH(QString, kind);
        QFETCH(int, sign);
        TestShop shop;
        addStock();
        // Ten units at 35, split over the models as 6 + 4.
        const QString number = SlipService::confirmSlip(shop.db(), header(kind), {line("6901", "10", "35", {6, 4})});

        // This is the first slip of the clock's day, so the day's counter gives 1.
        QCOMPARE(number, QString("H-2009-7-15-1"));
        QCOMPARE(goodsStock("1001"), 12.0 + sign * 10);
        QCOMPARE(modelStock("1001", 1), 7.0 + sign * 6);
        QCOMPARE(modelStock("1001", 2), 5.0 + sign * 4);
        QSqlQuery h =
            Sql::exec("SELECT DJLB, GYS, JHRQ, RLR, RLSJ, JE, UP_STATE, QYBH FROM JTH_TAB WHERE DJH = ?", {number});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), kind);
        QCOMPARE(h.value(1).toString(), QString("华丰服饰"));
        // JHRQ is the clock's day and RLSJ the header's enteredOn. JE is 10 × 35 = 350 for either
        // kind.
        QCOMPARE(h.value(2).toString(), QString("2009-07-15"));
        QCOMPARE(h.value(3).toString(), QString("系统管理员"));
        QCOMPARE(h.value(4).toString(), QString("2009-07-14"));
        QCOMPARE(h.value(5).toDouble(), 350.0);
        QCOMPARE(h.value(6).toString(), QString("待更新"));
        // The slip's header, its model rows and the goods it touched are all marked '待更新'.
        QCOMPARE(shop.count("JTHMX_TAB", "DJH = ? AND SL = 10 AND JHJ = 35 AND JE = 350", {number}), 1);
        QCOMPARE(shop.count("JTHXHMX_TAB", "DJH = ? AND UP_STATE = '待更新'", {number}), 2);
        QCOMPARE(shop.count("SP_INFO", "BH = '1001' AND UP_STATE = '待更新'"), 1);
    }

    void negativeLineAndDecimalPrice()
    {
        TestShop shop;
        addStock();
        // A negative line on a 进货 slip takes stock out: 5 - 3 = 2, amount -3 × 35.5 = -106.5.
        const QString number = SlipService::confirmSlip(shop.db(), header("进货"), {line("2001", "-3", "35.5")});
        QCOMPARE(goodsStock("2001"), 2.0);
        QCOMPARE(Sql::scalar("SELECT JE FROM JTH_TAB WHERE DJH = ?", {number}).toDouble(), -106.5);
    }

    void sameGoodsTwiceKeepsEachLinesModels()
    {
        TestShop shop;
        addStock();
        // The second line's empty quantity is filled from its models, 1 + 0 = 1. So 1001 becomes
        // 12 + 10 + 1 = 23, M1 7 + 6 + 1 = 14 and M2 5 + 4 + 0 = 9.
        const QString number = SlipService::confirmSlip(
            shop.db(), header("进货"), {line("1001", "10", "35", {6, 4}), line("1001", "", "30", {1, 0})});
        QCOMPARE(goodsStock("1001"), 23.0);
        QCOMPARE(modelStock("1001", 1), 14.0);
        QCOMPARE(modelStock("1001", 2), 9.0);
        // Zero rows are not part of a line; each line reads back its own rows.
        QCOMPARE(SlipQueries::lineModels(shop.db(), number, "1001", 1).size(), 2);
        const QVector<QVariantList> second = SlipQueries::lineModels(shop.db(), number, "1001", 2);
        QCOMPARE(second.size(), 1);
        // In lineModels rows, column 0 is the model name and column 2 the quantity.
        QCOMPARE(second.at(0).at(0).toString(), QString("M1"));
        QCOMPARE(second.at(0).at(2).toDouble(), 1.0);
    }

    void lineRules_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QList<int>>("models");
        QTest::addColumn<int>("quantity"); // -999: refused
        // Data for makeLine's rules through line(). quantity is the quantity of the accepted line,
        // for example 6 + 4 = 10 when the quantity is left empty.
        QTest::newRow("models fill an empty quantity") << "1001"
                                                       << ""
                                                       << "35" << QList<int>{6, 4} << 10;
        QTest::newRow("quantity disagrees with models") << "1001"
                                                        << "9"
                                                        << "35" << QList<int>{6, 4} << -999;
        QTest::newRow("no model quantities") << "1001"
                                             << ""
                                             << "35" << QList<int>{} << -999;
        QTest::newRow("fraction quantity") << "2001"
                                           << "1.5"
                                           << "35" << QList<int>{} << -999;
        QTest::newRow("empty quantity") << "2001"
                                        << ""
                                        << "35" << QList<int>{} << -999;
        QTest::newRow("zero") << "2001"
                              << "0"
                              << "35" << QList<int>{} << -999;
        QTest::newRow("price not a number") << "2001"
                                            << "2"
                                            << "abc" << QList<int>{} << -999;
        QTest::newRow("negative price") << "2001"
                                        << "2"
                                        << "-1" << QList<int>{} << -999;
        QTest::newRow("empty price") << "2001"
                                     << "2"
                                     << "" << QList<int>{} << -999;
    }
    void lineRules()
    {
        QFETCH(QString, code);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QList<int>, models);
        QFETCH(int, quantity);
        TestShop shop;
        addStock();
        try {
            // A refused row passes only by throwing; had it been accepted, QCOMPARE against -999
            // would fail.
            QCOMPARE(line(code, qty, price, models).quantity, quantity);
        } catch (const UserError& e) {
            QVERIFY2(quantity == -999, qPrintable(e.text()));
        }
    }

    void failedConfirmationChangesNothing_data()
    {
        QTest::addColumn<int>("failure"); // 0: goods deleted meanwhile, 1: a stock update fails
        QTest::newRow("goods gone") << 0;
        QTest::newRow("database refuses") << 1;
    }
    void failedConfirmationChangesNothing()
    {
        QFETCH(int, failure);
        TestShop shop;
        addStock();
        // Lines are built before the failure is set up, so line() still finds 2001 in the "goods
        // gone" case.
        const QList<SlipLine> lines = {line("1001", "10", "35", {6, 4}), line("2001", "2", "8")};
        // A deleted goods should make confirmSlip refuse with UserError, and the trigger should
        // make it fail with DbError.
        if (failure == 0)
            Sql::exec("DELETE FROM SP_INFO WHERE BH = '2001'");
        else
            failUpdatesOf("2001");
        bool refused = false;
        try {
            SlipService::confirmSlip(shop.db(), header("进货"), lines);
        } catch (const UserError&) {
            // Each handler sets refused only for its own failure, so the wrong exception type
            // fails the test.
            refused = failure == 0;
        } catch (const DbError&) {
            refused = failure == 1;
        }
        QVERIFY(refused);
        // The 1001 line comes first, so any partial write would show in its stock. No rows in the
        // slip tables and no '待更新' mark show that the whole slip was rolled back.
        QCOMPARE(goodsStock("1001"), 12.0);
        QCOMPARE(modelStock("1001", 1), 7.0);
        QCOMPARE(shop.count("JTH_TAB") + shop.count("JTHMX_TAB") + shop.count("JTHXHMX_TAB"), 0);
        QCOMPARE(shop.count("SP_INFO", "UP_STATE = '待更新'"), 0);
    }

    void slipNumberInUseIsPassedOver()
    {
        TestShop shop;
        addStock();
        // A clock put back: the day's counter says 1, but slip 1 of that day exists.
        Sql::exec("INSERT INTO JTH_TAB (DJH, DJLB, JHRQ) VALUES ('H-2009-7-15-1', '进货', '2009-07-15')");
        // The OBJ_ID row for class 8 holds the slip counter and the day it counts for. Here it is
        // set to 1 for the clock's day, although that number is already taken.
        Sql::exec("UPDATE OBJ_ID SET NEXT_OBJ_ID = 1, ID_CHANGE_FLAG = '2009-7-15' WHERE CLASS_ID = 8");
        // confirmSlip passes over the taken number and uses the next one.
        QCOMPARE(SlipService::confirmSlip(shop.db(), header("进货"), {line("2001", "1", "8")}),
                 QString("H-2009-7-15-2"));
        // A slip without lines is refused.
        QVERIFY_THROWS_EXCEPTION(UserError, SlipService::confirmSlip(shop.db(), header("进货"), {}));
    }

    void queriesFilterSlipsAndLines()
    {
        TestShop shop;
        addStock();
        // Only 1001 gets the category that the line query filters on below.
        Sql::exec("UPDATE SP_INFO SET LBMC = '上衣' WHERE BH = '1001'");
        SlipHeader back = header("退货");
        back.supplier = "other";
        const QString first = SlipService::confirmSlip(shop.db(), header("进货"), {line("1001", "10", "35", {6, 4})});
        // The second slip falls on the next day, with the other kind, another supplier and two
        // lines.
        Clock::set(QDateTime(QDate(2009, 7, 16), QTime(9, 0)));
        SlipService::confirmSlip(shop.db(), back, {line("2001", "2", "8"), line("1001", "1", "35", {0, 1})});

        const QDate from(2009, 7, 15);
        const QDate to(2009, 7, 16);
        // "所有" matches every kind and an empty supplier matches any. Both days give 2 slips; the
        // first day alone gives 1.
        QCOMPARE(SlipQueries::slips(shop.db(), {from, to, "所有", ""}).size(), 2);
        QCOMPARE(SlipQueries::slips(shop.db(), {from, from, "所有", ""}).size(), 1);
        const QVector<QVariantList> bought = SlipQueries::slips(shop.db(), {from, to, "进货", "华丰服饰"});
        QCOMPARE(bought.size(), 1);
        QCOMPARE(bought.at(0).at(0).toString(), first);
        // The slip list shows the day without zero padding, although JHRQ is stored padded.
        QCOMPARE(bought.at(0).at(3).toString(), QString("2009-7-15"));
        QCOMPARE(SlipQueries::slipLines(shop.db(), first).at(0).at(4).toDouble(), 350.0);

        // Empty text criteria do not filter. The three lines are the first slip's one and the
        // second slip's two.
        SlipQueries::LineCriteria c{from, to, "所有", "", "", "", "", ""};
        QCOMPARE(SlipQueries::lines(shop.db(), c).size(), 3);
        c.category = "上衣";
        // The category keeps the two 1001 lines and drops 2001.
        QCOMPARE(SlipQueries::lines(shop.db(), c).size(), 2);
        c.kind = "退货";
        const QVector<QVariantList> rows = SlipQueries::lines(shop.db(), c);
        QCOMPARE(rows.size(), 1);
        // Line columns: 3 is the barcode, 10 the slip number, 11 the line number. The models {0,
        // 1} stored only M2's row, so lineModels finds one.
        QCOMPARE(rows.at(0).at(3).toString(), QString("6901"));
        QCOMPARE(
            SlipQueries::lineModels(shop.db(), rows.at(0).at(10).toString(), "1001", rows.at(0).at(11).toInt()).size(),
            1);
    }

    // ---- stocktaking ----

    void endCountSetsGoodsAndModels()
    {
        TestShop shop;
        addStock();
        // Each openBatch call hands out the next batch number.
        const int batch = Stocktake::openBatch(shop.db());
        QCOMPARE(Stocktake::openBatch(shop.db()), batch + 1);
        const CountScan s = scanned(batch, "6901", {6, 4});
        QCOMPARE(s.models.size(), 2);
        // book is the goods stock when the scan was made.
        QCOMPARE(s.book, 12.0);
        // 10 agrees with the models' 6 + 4, and enterCount returns the stored count.
        QCOMPARE(Stocktake::enterCount(shop.db(), s, "10"), 10);
        QCOMPARE(goodsStock("1001"), 12.0); // nothing changes before the end
        // endCount returns how many counted lines it applied.
        QCOMPARE(Stocktake::endCount(shop.db(), batch), 1);

        // Ending sets stock to the counted figures rather than adding the difference: 12 → 10, M1
        // 7 → 6, M2 5 → 4.
        QCOMPARE(goodsStock("1001"), 10.0);
        QCOMPARE(modelStock("1001", 1), 6.0);
        QCOMPARE(modelStock("1001", 2), 4.0);
        QCOMPARE(shop.count("SP_INFO", "BH = '1001' AND SFPD = 1 AND UP_STATE = '待更新'"), 1);
        // PDQSL keeps the book figure before the count and PDSL the count.
        QCOMPARE(shop.count("PDJL_TAB", "PC = ? AND PDQSL = 12 AND PDSL = 10 AND PDBS = 0", {batch}), 1);
        QCOMPARE(shop.count("PDMX_TAB",
                            "PC = ? AND ((XHBH = 1 AND PDQSL = 7 AND PDSL = 6) OR "
                            "(XHBH = 2 AND PDQSL = 5 AND PDSL = 4))",
                            {batch}),
                 2);
        // Counted before: the next batch shows the mark.
        QVERIFY(scanned(batch + 2, "1001").countedBefore);
    }

    void modelCorrectedAfterTheCountCarriesTheCount()
    {
        TestShop shop;
        addStock();
        // Batch 3 is used without openBatch; scan takes the number as given.
        CountScan s = scanned(3, "1001");
        QCOMPARE(Stocktake::enterCount(shop.db(), s, "12"), 12);
        s.models[0].counted = 6;
        // setModelCount recomputes and stores the line's total from the models: 6 + 5 = 11.
        QCOMPARE(Stocktake::setModelCount(shop.db(), s, s.models.at(0)), 11);
        QCOMPARE(shop.count("PDJL_TAB", "PC = 3 AND PDSL = 11"), 1);
        Stocktake::endCount(shop.db(), 3);
        QCOMPARE(goodsStock("1001"), 11.0);
        QCOMPARE(modelStock("1001", 1) + modelStock("1001", 2), 11.0);
    }

    void countRules_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("models");
        QTest::addColumn<int>("count"); // -999: refused
        // Data for enterCount's rules. Unlike a slip line, a count of zero is accepted, while
        // fractions, negatives and totals that disagree with the models are refused.
        QTest::newRow("models fill an empty count") << "1001"
                                                    << "" << QList<int>{6, 4} << 10;
        QTest::newRow("typed count agreeing with its models") << "1001"
                                                              << "10" << QList<int>{6, 4} << 10;
        QTest::newRow("typed count disagreeing with its models") << "1001"
                                                                 << "12" << QList<int>{6, 4} << -999;
        QTest::newRow("no models, empty") << "2001"
                                          << "" << QList<int>{} << -999;
        QTest::newRow("fraction") << "2001"
                                  << "2.5" << QList<int>{} << -999;
        QTest::newRow("negative") << "2001"
                                  << "-1" << QList<int>{} << -999;
        QTest::newRow("zero") << "2001"
                              << "0" << QList<int>{} << 0;
    }
    void countRules()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(QList<int>, models);
        QFETCH(int, count);
        TestShop shop;
        addStock();
        // Model counts are set before enterCount checks the typed total against them.
        const CountScan s = scanned(1, code, models);
        try {
            QCOMPARE(Stocktake::enterCount(shop.db(), s, typed), count);
        } catch (const UserError& e) {
            QVERIFY2(count == -999, qPrintable(e.text()));
            // A refused count leaves no PDSL written anywhere.
            QCOMPARE(shop.count("PDJL_TAB", "PDSL IS NOT NULL"), 0);
        }
    }

    void batchOutcomes_data()
    {
        // Scans of one batch: goods code, typed count ("-": never entered), model counts.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<QList<int>>>("models");
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QList<double>>("stock"); // 1001, M1, M2, 2001 afterwards
        QTest::newRow("goods without models counted 0")
            << QStringList{"2001"} << QStringList{"0"} << QList<QList<int>>{{}} << false << QList<double>{12, 7, 5, 0};
        // The second scan of 1001 has an empty typed count, so its models 3 + 2 = 5 become the
        // count and override the first scan's 10.
        QTest::newRow("later scan wins") << QStringList{"1001", "1001"} << QStringList{"10", ""}
                                         << QList<QList<int>>{{6, 4}, {3, 2}} << false << QList<double>{5, 3, 2, 5};
        // "-" skips enterCount, so no PDSL is stored and ending changes nothing, even though
        // 1001's models were scanned as 1 and 1.
        QTest::newRow("unentered count changes nothing")
            << QStringList{"2001", "1001"} << QStringList{"-", "-"} << QList<QList<int>>{{}, {1, 1}} << false
            << QList<double>{12, 7, 5, 5};
        // clear removes every line and model row of the batch, so the end finds nothing to apply.
        QTest::newRow("清空 then end") << QStringList{"1001", "2001"} << QStringList{"10", "1"}
                                       << QList<QList<int>>{{6, 4}, {}} << true << QList<double>{12, 7, 5, 5};
    }
    void batchOutcomes()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, typed);
        QFETCH(QList<QList<int>>, models);
        QFETCH(bool, clearFirst);
        QFETCH(QList<double>, stock);
        TestShop shop;
        addStock();
        const int batch = Stocktake::openBatch(shop.db());
        for (int i = 0; i < codes.size(); ++i) {
            const CountScan s = scanned(batch, codes.at(i), models.at(i));
            if (typed.at(i) != "-")
                Stocktake::enterCount(shop.db(), s, typed.at(i));
        }
        if (clearFirst) {
            Stocktake::clear(shop.db(), batch);
            QCOMPARE(shop.count("PDJL_TAB") + shop.count("PDMX_TAB"), 0);
        }
        Stocktake::endCount(shop.db(), batch);
        QCOMPARE(goodsStock("1001"), stock.at(0));
        QCOMPARE(modelStock("1001", 1), stock.at(1));
        QCOMPARE(modelStock("1001", 2), stock.at(2));
        QCOMPARE(goodsStock("2001"), stock.at(3));
    }

    void failedEndCountChangesNoStock()
    {
        TestShop shop;
        addStock();
        const int batch = Stocktake::openBatch(shop.db());
        Stocktake::enterCount(shop.db(), scanned(batch, "1001", {6, 4}), "10");
        Stocktake::enterCount(shop.db(), scanned(batch, "2001"), "3");
        // 1001 is applied before 2001 fails, so the unchanged 1001 figures and the absence of any
        // SFPD mark show that endCount rolled back as a whole.
        failUpdatesOf("2001");
        QVERIFY_THROWS_EXCEPTION(DbError, Stocktake::endCount(shop.db(), batch));
        QCOMPARE(goodsStock("1001"), 12.0);
        QCOMPARE(modelStock("1001", 1), 7.0);
        QCOMPARE(shop.count("SP_INFO", "SFPD = 1"), 0);
    }

    void removeLineTakesItsModelCounts()
    {
        TestShop shop;
        addStock();
        // Two scans of 1001 in batch 4 give two lines, each with two model rows. Removing the
        // first line leaves one line and its two model rows.
        const CountScan first = scanned(4, "1001");
        scanned(4, "1001");
        Stocktake::removeLine(shop.db(), 4, first.lineNo);
        QCOMPARE(shop.count("PDJL_TAB"), 1);
        QCOMPARE(shop.count("PDMX_TAB", "HH = ?", {first.lineNo}), 0);
        QCOMPARE(shop.count("PDMX_TAB"), 2);
        // A code that matches no goods gives an empty optional rather than a line.
        QVERIFY(!Stocktake::scan(shop.db(), 4, "nothing", Clock::now()));
    }

    void countQueryTakesTheWholeLastDay()
    {
        TestShop shop;
        addStock();
        // The count is made at 18:00 on the day that both ends the query and starts it, so the
        // upper date bound has to cover the whole day.
        Clock::set(QDateTime(QDate(2009, 7, 16), QTime(18, 0)));
        Stocktake::enterCount(shop.db(), scanned(7, "1001", {6, 4}), "10");
        const QDate day(2009, 7, 16);
        // The batch criterion is text: "8" matches no rows and "x" is refused with UserError.
        const QVector<QVariantList> rows = Stocktake::counts(shop.db(), {day, day, "7", "1001", "衬衫"});
        QCOMPARE(rows.size(), 1);
        // Column 5 is the count time, shown without zero padding; column 6 is the line number that
        // modelCounts takes.
        QCOMPARE(rows.at(0).at(5).toString(), QString("2009-7-16 18:00:00"));
        QCOMPARE(Stocktake::modelCounts(shop.db(), 7, "1001", rows.at(0).at(6).toInt()).size(), 2);
        QCOMPARE(Stocktake::counts(shop.db(), {day, day, "8", "", ""}).size(), 0);
        QVERIFY_THROWS_EXCEPTION(UserError, Stocktake::counts(shop.db(), {day, day, "x", "", ""}));
    }
};

// No window is opened here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSlipsCore)
#include "tst_slips_core.moc"
