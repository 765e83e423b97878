/*
 * Checks SalesQueries, TillQueries, ChartShares and ChainQueries::answer directly against a
 * TestShop seeded by SalesFixture, with no windows. The cases cover whole-day ranges, totals and
 * lines by kind, ranking, stock conditions, cashier and assistant totals, profit, and keeping
 * branches apart in a head-office database. Each slot builds its own shop and works out its
 * expected figures from the receipts it writes. Query results are read through QueryResult's size,
 * value, number and sum by column name.
 */
#include "SalesFixture.h"
#include "support/TestShop.h"

#include "common/UserError.h"
#include "queries/ChainQueries.h"
#include "queries/ChartShares.h"
#include "queries/SalesQueries.h"
#include "queries/TillQueries.h"

#include <QtTest>

using namespace SalesFixture;

namespace {

// The two receipt kinds, 销售 (sale) and 退货 (return), that the queries separate.
const QString sale = QStringLiteral("销售");
const QString refund = QStringLiteral("退货");

// Whole days from `from` to `to` in June 2009, both days included.
DateRange june(int from, int to)
{
    return DateRange::wholeDays(QDate(2009, 6, from), QDate(2009, 6, to));
}

// Receipts around the day of 1 June 2009.
void aroundJuneFirst()
{
    // The four receipts sit on the edges of 1 June: 23:59:59 the day before (100), 00:00:00 (200),
    // 23:59:59 (400) and 00:00:00 on 2 June (800). Only 200 + 400 = 600 belong to the day.
    addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2);
    addReceipt(QStringLiteral("S2009-5-31-1"), sale, QStringLiteral("2009-05-31 23:59:59"), {{"A1", 1, 100}});
    addReceipt(QStringLiteral("S2009-6-1-1"), sale, QStringLiteral("2009-06-01 00:00:00"), {{"A1", 2, 200}});
    addReceipt(QStringLiteral("S2009-6-1-2"), sale, QStringLiteral("2009-06-01 23:59:59"), {{"A1", 4, 400}});
    addReceipt(QStringLiteral("S2009-6-2-1"), sale, QStringLiteral("2009-06-02 00:00:00"), {{"A1", 8, 800}});
}

} // namespace

class TestQueriesCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every window's range covers both whole days: 1 June to 1 June is that one day.
    void wholeDayRange_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("expected");
        QTest::newRow("statistics") << "totals" << 600.0;
        QTest::newRow("details") << "lines" << 600.0;
        QTest::newRow("receipts") << "receipts" << 600.0;
        QTest::newRow("cashier") << "cashier" << 600.0;
        QTest::newRow("ranking") << "ranking" << 600.0;
    }
    void wholeDayRange()
    {
        QFETCH(QString, operation);
        QFETCH(double, expected);
        TestShop shop;
        aroundJuneFirst();
        const SalesQueries sales(shop.db());
        const TillQueries till(shop.db());
        // A start of -1 makes an unmatched operation name fail the compare instead of passing by
        // chance.
        double total = -1;
        if (operation == "totals")
            total = sales.querySalesTotals({june(1, 1), sale, AllBranches}).sum("JYJE");
        else if (operation == "lines")
            total = sales.querySalesLines({june(1, 1), sale, AllBranches, {}, {}}).sum("JE");
        else if (operation == "receipts")
            total = till.queryReceipts({june(1, 1), {}}).sum("JYJE");
        else if (operation == "cashier")
            total = till.queryCashierTotals(june(1, 1)).sum("XJ");
        else if (operation == "ranking")
            total = sales.querySalesRanking({june(1, 1), RankingOrder::Quantity, 10, AllBranches}).sum("JE");
        QCOMPARE(total, expected);
    }

    void timePickersNarrowTheRange()
    {
        TestShop shop;
        aroundJuneFirst();
        // From 12:00 on 1 June up to 00:00 on 2 June takes 400 + 800 = 1200, so the end time
        // itself is inside this range.
        const DateRange evening = DateRange::between(QDate(2009, 6, 1), QTime(12, 0), QDate(2009, 6, 2), QTime(0, 0));
        QCOMPARE(SalesQueries(shop.db()).querySalesTotals({evening, sale, AllBranches}).sum("JYJE"), 1200.0);
    }

    // The share chart: amounts per label, biggest first, at most twelve slices with the
    // smallest folded into "其他"; nothing that a pie cannot show.
    void chartSharesKeepTheBiggest_data()
    {
        // With 3 labels the smallest, C1, is the last slice, and the same holds at exactly twelve.
        // With 500 labels only twelve slices remain, and the last is "其他".
        QTest::addColumn<int>("labels");
        QTest::addColumn<int>("slices");
        QTest::addColumn<QString>("last");
        QTest::newRow("few, all shown") << 3 << 3 << "C1";
        QTest::newRow("exactly twelve") << 12 << 12 << "C1";
        QTest::newRow("five hundred") << 500 << 12 << "其他";
    }
    void chartSharesKeepTheBiggest()
    {
        QFETCH(int, labels);
        QFETCH(int, slices);
        QFETCH(QString, last);
        QueryResult rows;
        rows.columns = QStringList{QStringLiteral("LBMC"), QStringLiteral("JYJE")};
        double total = 0;
        // Label Cn sells n, in two rows each, smallest first, plus rows a pie cannot show.
        for (int n = 1; n <= labels; ++n) {
            for (const double half : {n / 2.0, n / 2.0}) {
                rows.cells << QStringLiteral("C%1").arg(n) << half;
                total += half;
            }
        }
        // A negative and a zero amount add no slice and no value, so the slices must still add up
        // to `total`.
        rows.cells << QStringLiteral("退") << -5.0 << QStringLiteral("零") << 0.0;
        const auto shares = ChartShares::shares(rows, QStringLiteral("LBMC"), QStringLiteral("JYJE"));
        QCOMPARE(shares.size(), slices);
        // The biggest label comes first with its full amount. For 500, eleven slices C500 to C490
        // hold 5445, and "其他" holds the other 119805.
        QCOMPARE(shares.first().first, QStringLiteral("C%1").arg(labels));
        QCOMPARE(shares.first().second, double(labels));
        QCOMPARE(shares.last().first, last);
        double sum = 0;
        for (const auto& share : shares)
            sum += share.second;
        QCOMPARE(sum, total);
    }

    void chartSharesNameTheUnfiled()
    {
        QueryResult rows;
        rows.columns = QStringList{QStringLiteral("LBMC"), QStringLiteral("JYJE")};
        // A null label and an empty label both count as 未分类: 3 + 4 = 7, which comes first, above
        // 上衣 at 5.
        rows.cells << QVariant() << 3.0 << QString() << 4.0 << QStringLiteral("上衣") << 5.0;
        const auto shares = ChartShares::shares(rows, QStringLiteral("LBMC"), QStringLiteral("JYJE"));
        QCOMPARE(shares.size(), 2);
        QCOMPARE(shares.at(0).first, QStringLiteral("未分类"));
        QCOMPARE(shares.at(0).second, 7.0);
    }

    void totalsPerGoodsWithoutEmptyGroups()
    {
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2);
        addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 10, 2);
        addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-03 10:00:00"), {{"A1", 2, 150}, {"B1", 1, 80}});
        addReceipt(QStringLiteral("S2"), sale, QStringLiteral("2009-06-03 11:00:00"), {{"A1", 1, 90}});
        addReceipt(QStringLiteral("S3"), sale, QStringLiteral("2009-06-03 12:00:00"), {}); // an empty settlement
        addReceipt(QStringLiteral("T1"), refund, QStringLiteral("2009-06-03 13:00:00"), {{"B1", 1, 80}});

        // A1 = 150 + 90 = 240 over 3 pieces, an average price (PJJG) of 80; B1 = 80. The empty
        // settlement S3 adds no group, and the return T1 is not a sale.
        const QueryResult r = SalesQueries(shop.db()).querySalesTotals({june(3, 3), sale, AllBranches});
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.value(0, "LBMC").toString(), QStringLiteral("上衣"));
        QCOMPARE(r.number(0, "SL"), 3.0);
        QCOMPARE(r.number(0, "JYJE"), 240.0);
        QCOMPARE(r.number(0, "PJJG"), 80.0);
        QCOMPARE(r.number(1, "JYJE"), 80.0);

        // "退货" lists the returns only, their amounts positive like sales.
        const QueryResult returns = SalesQueries(shop.db()).querySalesLines({june(3, 3), refund, AllBranches, {}, {}});
        QCOMPARE(returns.size(), 1);
        QCOMPARE(returns.number(0, "JE"), 80.0);
        QCOMPARE(TillQueries(shop.db()).queryReceipts({june(3, 3), refund}).size(), 1);
        // An empty kind lists all four receipts, the empty S3 among them.
        QCOMPARE(TillQueries(shop.db()).queryReceipts({june(3, 3), {}}).size(), 4);
    }

    // S1 has an A1 and a B1 line and S2 one A1 line: three lines, two of them in 上衣, one of them
    // B1.
    void linesFilterByCategoryAndGoods_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<int>("rows");
        QTest::newRow("no filter") << ""
                                   << "" << 3;
        QTest::newRow("category") << "上衣"
                                  << "" << 2;
        QTest::newRow("goods") << ""
                               << "B1" << 1;
        QTest::newRow("both, no match") << "上衣"
                                        << "B1" << 0;
        QTest::newRow("a quote is a value") << ""
                                            << "B1' OR '1'='1" << 0;
    }
    void linesFilterByCategoryAndGoods()
    {
        QFETCH(QString, category);
        QFETCH(QString, goods);
        QFETCH(int, rows);
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2);
        addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 10, 2);
        addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-03 10:00:00"), {{"A1", 2, 150}, {"B1", 1, 80}});
        addReceipt(QStringLiteral("S2"), sale, QStringLiteral("2009-06-03 11:00:00"), {{"A1", 1, 90}});
        QCOMPARE(SalesQueries(shop.db()).querySalesLines({june(3, 3), sale, AllBranches, category, goods}).size(),
                 rows);
    }

    void rankingCountsStockOnceAndSplitsReturns()
    {
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 15, 2);
        addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 30, 2);
        addGoods(QStringLiteral("C1"), QStringLiteral("裤子"), 5, 2);
        for (int i = 1; i <= 5; ++i)
            addReceipt(QStringLiteral("S%1").arg(i), sale, QStringLiteral("2009-06-03 10:00:0%1").arg(i),
                       {{"A1", 1, 100}});
        // A1 sells 5 across S1 to S5, B1 sells 3 for 120, C1 sells 1 for 10, and T1 returns one A1
        // for 100.
        addReceipt(QStringLiteral("S6"), sale, QStringLiteral("2009-06-04 10:00:00"), {{"B1", 3, 120}, {"C1", 1, 10}});
        addReceipt(QStringLiteral("T1"), refund, QStringLiteral("2009-06-04 11:00:00"), {{"A1", 1, 100}});

        const SalesQueries q(shop.db());
        QueryResult r = q.querySalesRanking({june(1, 30), RankingOrder::Quantity, 10, AllBranches});
        // Four rows: A1's sales, B1, C1 and A1's return. KC is A1's 15 once, not once per line;
        // YSC 7 is the value addGoods writes.
        QCOMPARE(r.size(), 4);
        // Biggest first: A1 sold 5 on five lines, its stock counted once.
        QCOMPARE(r.value(0, "BH").toString(), QStringLiteral("A1"));
        QCOMPARE(r.value(0, "LB").toString(), sale);
        QCOMPARE(r.number(0, "SL"), 5.0);
        QCOMPARE(r.number(0, "KC"), 15.0);
        QCOMPARE(r.number(0, "YSC"), 7.0);
        QCOMPARE(r.value(1, "BH").toString(), QStringLiteral("B1"));
        // The return of A1 is a row of its own.
        bool returnRow = false;
        for (int i = 0; i < r.size(); ++i)
            returnRow = returnRow || (r.value(i, "BH") == "A1" && r.value(i, "LB") == refund && r.number(i, "SL") == 1);
        QVERIFY(returnRow);

        // "前 N 名" limits the rows; by amount, by stock.
        r = q.querySalesRanking({june(1, 30), RankingOrder::Amount, 2, AllBranches});
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.value(0, "BH").toString(), QStringLiteral("A1"));
        QCOMPARE(r.value(1, "BH").toString(), QStringLiteral("B1"));
        r = q.querySalesRanking({june(1, 30), RankingOrder::Stock, 1, AllBranches});
        QCOMPARE(r.value(0, "BH").toString(), QStringLiteral("B1"));

        QCOMPARE((RankingCriteria{{}, RankingOrder::Quantity, 10, AllBranches}.heading()),
                 QStringLiteral("商品销售数量前10名"));
        QCOMPARE((RankingCriteria{{}, RankingOrder::Amount, 5, AllBranches}.heading()),
                 QStringLiteral("商品销售金额前5名"));
    }

    void stockConditions_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QStringList>("goods");
        QTest::newRow("= 0: out of stock") << int(StockCondition::Equal) << 0.0 << QStringList{"A1"};
        QTest::newRow("<= 3") << int(StockCondition::AtMost) << 3.0 << QStringList{"A1", "B1", "C1"};
        // Both limits include the quantity itself: C1 with exactly 3 passes both "<= 3" and ">=
        // 3".
        QTest::newRow(">= 3") << int(StockCondition::AtLeast) << 3.0 << QStringList{"C1", "D1"};
        // Below alarm is strict and ignores the quantity: A1 (0 < 1) and B1 (1 < 5) are listed, C1
        // (3 = 3) is not.
        QTest::newRow("below alarm") << int(StockCondition::BelowAlarm) << 0.0 << QStringList{"A1", "B1"};
    }
    void stockConditions()
    {
        QFETCH(int, condition);
        QFETCH(double, quantity);
        QFETCH(QStringList, goods);
        TestShop shop;
        // A1 has stock 0 and alarm 1; B1 1 and 5; C1 3 and 3; D1 50 and 5.
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 0, 1);
        addGoods(QStringLiteral("B1"), QStringLiteral("上衣"), 1, 5);
        addGoods(QStringLiteral("C1"), QStringLiteral("上衣"), 3, 3); // at the alarm quantity, not below
        addGoods(QStringLiteral("D1"), QStringLiteral("上衣"), 50, 5);
        const QueryResult r =
            SalesQueries(shop.db()).queryStock({static_cast<StockCondition>(condition), quantity, AllBranches});
        QStringList found;
        for (int i = 0; i < r.size(); ++i)
            found << r.value(i, "BH").toString();
        QCOMPARE(found, goods);
    }

    // Each receipt and each deposit of the range once; returns against their cashier.
    void cashierTotals()
    {
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2);
        addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-03 10:00:00"),
                   {{"A1", 1, 100}, {"A1", 1, 100}, {"A1", 1, 100}});
        addReceipt(QStringLiteral("S2"), sale, QStringLiteral("2009-06-03 11:00:00"), {{"A1", 1, 50}});
        addReceipt(QStringLiteral("T1"), refund, QStringLiteral("2009-06-03 12:00:00"), {{"A1", 1, 100}});
        addReceipt(QStringLiteral("S3"), sale, QStringLiteral("2009-06-03 12:30:00"), {{"A1", 1, 70}},
                   QStringLiteral("李四"));
        // 张三 deposits 500 + 200 = 700 on 3 June; the 999 of 20 May falls outside the range. 王五
        // takes only a deposit.
        addDeposit(QStringLiteral("800001"), QStringLiteral("2009-06-03 09:00:00"), 500, QStringLiteral("张三"));
        addDeposit(QStringLiteral("800002"), QStringLiteral("2009-06-03 15:00:00"), 200, QStringLiteral("张三"));
        addDeposit(QStringLiteral("800001"), QStringLiteral("2009-05-20 09:00:00"), 999, QStringLiteral("张三"));
        addDeposit(QStringLiteral("800003"), QStringLiteral("2009-06-03 16:00:00"), 300, QStringLiteral("王五"));

        // Three cashiers: 张三, then 李四 with a sale of 70 and no deposits, then 王五 with deposits
        // only.
        const QueryResult r = TillQueries(shop.db()).queryCashierTotals(june(3, 3));
        QCOMPARE(r.size(), 3);
        QCOMPARE(r.value(0, "SYY").toString(), QStringLiteral("张三"));
        QCOMPARE(r.number(0, "XJ"), 250.0); // 300 + 50 - 100
        QCOMPARE(r.number(0, "CKJE"), 700.0);
        QCOMPARE(r.value(1, "SYY").toString(), QStringLiteral("李四"));
        QCOMPARE(r.number(1, "XJ"), 70.0);
        QCOMPARE(r.number(1, "CKJE"), 0.0);
        // A cashier who only took deposits still shows them.
        QCOMPARE(r.value(2, "SYY").toString(), QStringLiteral("王五"));
        QCOMPARE(r.number(2, "CKJE"), 300.0);
    }

    void assistantSales()
    {
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2);
        addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 10, 2);
        // Staff number 007 is 小红, whom the receipts name as the assistant.
        Sql::exec(QStringLiteral("INSERT INTO STAFF_TAB (GH, XM, QYBH) VALUES ('007', '小红', 0)"));
        addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-03 10:00:00"),
                   {{"A1", 1, 100}, {"A1", 2, 180}, {"B1", 1, 60}}, QStringLiteral("张三"), QStringLiteral("小红"));
        addReceipt(QStringLiteral("S2"), sale, QStringLiteral("2009-06-03 11:00:00"), {{"A1", 1, 100}});
        addReceipt(QStringLiteral("T1"), refund, QStringLiteral("2009-06-03 12:00:00"), {{"B1", 1, 60}},
                   QStringLiteral("张三"), QStringLiteral("小红"));
        addReceipt(QStringLiteral("S9"), sale, QStringLiteral("2009-07-03 12:00:00"), {{"B1", 1, 60}},
                   QStringLiteral("张三"), QStringLiteral("小红"));

        const TillQueries q(shop.db());
        // Only S1 and T1 fall in June and name 小红: the quantity is 1 + 2 + 1 - 1 = 3 and the
        // amount 100 + 180 + 60 - 60 = 280. S9 falls in July.
        QueryResult r = q.queryAssistantSales({june(1, 30), {}, {}});
        QCOMPARE(r.size(), 1); // the receipt without an assistant counts for nobody
        QCOMPARE(r.value(0, "GH").toString(), QStringLiteral("007"));
        QCOMPARE(r.number(0, "XSSL"), 3.0); // 1 + 2 + 1 - 1
        QCOMPARE(r.number(0, "XSJE"), 280.0);
        // 小红's lines are S1's three and T1's one.
        QCOMPARE(q.queryAssistantLines({june(1, 30), {}, {}}, QStringLiteral("小红")).size(), 4);
        // The 裤子 filter keeps B1 only: a sale of 60 less a return of 60 is 0. The A1 filter keeps
        // 1 + 2.
        r = q.queryAssistantSales({june(1, 30), QStringLiteral("裤子"), {}});
        QCOMPARE(r.number(0, "XSJE"), 0.0);
        QCOMPARE(q.queryAssistantSales({june(1, 30), {}, QStringLiteral("A1")}).number(0, "XSSL"), 3.0);
    }

    void profitAtPurchasePrice()
    {
        TestShop shop;
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2, 100, 40);
        addGoods(QStringLiteral("B1"), QStringLiteral("裤子"), 10, 2, 80, 50);
        addReceipt(QStringLiteral("S1"), sale, QStringLiteral("2009-06-03 10:00:00"), {{"A1", 3, 300}, {"B1", 2, 160}});
        addReceipt(QStringLiteral("T1"), refund, QStringLiteral("2009-06-03 12:00:00"), {{"A1", 1, 100}});

        const SalesQueries q(shop.db());
        // With the flag false there are two rows, and A1 comes first.
        QueryResult r = q.queryProfit({june(3, 3), false, {}, {}});
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.value(0, "BH").toString(), QStringLiteral("A1"));
        // With it true, the row whose LBMC is 上衣 nets 3 - 1 = 2 pieces and 300 - 100 = 200. Its
        // cost is 2 × 40 = 80, its margin 120, and MLL is 120 / 200 = 60 percent.
        r = q.queryProfit({june(3, 3), true, {}, {}});
        double je = 0, cb = 0;
        for (int i = 0; i < r.size(); ++i) {
            if (r.value(i, "LBMC") == "上衣") {
                QCOMPARE(r.number(i, "SL"), 2.0);
                QCOMPARE(r.number(i, "JE"), 200.0);
                QCOMPARE(r.number(i, "CB"), 80.0);
                QCOMPARE(r.number(i, "ML"), 120.0);
                QCOMPARE(r.number(i, "MLL"), 60.0);
            }
            je += r.number(i, "JE");
            cb += r.number(i, "CB");
        }
        // 200 + 160 = 360 in sales against 80 + 2 × 50 = 180 in cost.
        QCOMPARE(je, 360.0);
        QCOMPARE(cb, 180.0);
    }

    // The head office's database holds every branch: receipts with the same number in two
    // branches stay apart, goods join within their branch, and a branch narrows the rows.
    void chainScopeKeepsBranchesApart()
    {
        TestShop shop;
        // A1 exists in both branches: stock 10 with alarm 2 in branch 1, stock 4 with alarm 8 in
        // branch 2.
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 10, 2, 100, 40, 1);
        addGoods(QStringLiteral("A1"), QStringLiteral("上衣"), 4, 8, 100, 40, 2);
        // Both branches use receipt number S2009-6-3-1.
        addReceipt(QStringLiteral("S2009-6-3-1"), sale, QStringLiteral("2009-06-03 10:00:00"), {{"A1", 1, 100}},
                   QStringLiteral("张三"), {}, 1);
        addReceipt(QStringLiteral("S2009-6-3-1"), sale, QStringLiteral("2009-06-03 10:05:00"), {{"A1", 2, 190}},
                   QStringLiteral("李四"), {}, 2);

        const auto ask = [&](const QString& provider, const QJsonObject& criteria) {
            return ChainQueries::answer(shop.db(), provider, criteria);
        };
        SalesTotalsCriteria totals{june(3, 3), sale, AllBranches};
        // 100 + 190 = 290 for all branches; branch 2 alone is 190.
        QCOMPARE(ask(ChainQueries::salesTotalsProvider(), totals.toJson()).sum("JYJE"), 290.0);
        totals.branch = 2;
        QCOMPARE(ask(ChainQueries::salesTotalsProvider(), totals.toJson()).sum("JYJE"), 190.0);

        // Branch 1 has one line, with its own cashier 张三, although the receipt number exists in
        // both branches.
        const QueryResult lines =
            ask(ChainQueries::salesLinesProvider(), SalesLinesCriteria{june(3, 3), sale, 1, {}, {}}.toJson());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.value(0, "SYY").toString(), QStringLiteral("张三"));

        const QueryResult ranking = ask(ChainQueries::salesRankingProvider(),
                                        RankingCriteria{june(3, 3), RankingOrder::Quantity, 10, AllBranches}.toJson());
        // One ranking row for A1 across both branches: SL is 1 + 2 and KC is 10 + 4.
        QCOMPARE(ranking.size(), 1);
        QCOMPARE(ranking.number(0, "SL"), 3.0);
        QCOMPARE(ranking.number(0, "KC"), 14.0); // one goods record per branch

        const QueryResult stock =
            ask(ChainQueries::stockProvider(), StockCriteria{StockCondition::BelowAlarm, 0, AllBranches}.toJson());
        QCOMPARE(stock.size(), 1);
        QCOMPARE(stock.value(0, "QYBH").toInt(), 2);

        // What travels is data: a result survives the trip.
        const QueryResult back = QueryResult::fromJson(ranking.toJson());
        QCOMPARE(back.columns, ranking.columns);
        QCOMPARE(back.number(0, "JE"), 290.0);
        // An unknown provider name raises UserError.
        QVERIFY_THROWS_EXCEPTION(UserError, ask(QStringLiteral("SQLProvider"), {}));
    }
};

// No widgets are built here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestQueriesCore)
#include "tst_queries_core.moc"
