/*
 * Runs the chain's head-office queries against a Chain of three shops: shop 0 asks, and shops 1
 * and 2 are branches that write their rows through ChangeMarks and then sync. Head-office
 * questions go through ChainQueryClient::ask as a provider name plus JSON criteria built by the
 * criteria types. The data-driven slots run once per engine that addEngines supplies; the
 * statistics-window slot uses sqlite only. It drives TXiaoFeiForm with a remote query bound to the
 * head office's client.
 */
#include "QueryControls.h"
#include "network/ChainFixture.h"
#include "support/TestShop.h"

#include "common/Clock.h"
#include "common/Session.h"
#include "common/UserError.h"
#include "common/forms/FooterGrid.h"
#include "common/forms/MessageBox.h"
#include "data/ChangeMarks.h"
#include "data/Sql.h"
#include "network/ChainQueryClient.h"
#include "queries/ChainQueries.h"
#include "queries/QueryCriteria.h"
#include "queries/ShiftBook.h"
#include "queries/forms/QueryResultModel.h"
#include "queries/forms/XiaoFeiUnit.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

// The head office's queries answered by a real server over every branch's rows, and the
// refusal of any other branch's key.
namespace {

// Every sale and shift falls on this one day, and theDay covers it whole.
const QString Day = QStringLiteral("2026-12-10");

void addGoods(ChainShop& shop, const QString& number, const QString& category, double stock)
{
    // Goods rows get a barcode of "69" plus the number and a retail price of 100. They go into the
    // shop's own database through ChangeMarks.
    ChangeMarks::insert(shop.db(), QStringLiteral("SP_INFO"),
                        {QStringLiteral("BH"), QStringLiteral("TXM"), QStringLiteral("MC"), QStringLiteral("LBMC"),
                         QStringLiteral("KC"), QStringLiteral("LSJ")},
                        {number, QStringLiteral("69") + number, QStringLiteral("商品") + number, category, stock, 100});
}

// A sale with one line per goods; every branch numbers its receipts from the same start.
void addSale(ChainShop& shop, const QString& receipt, const QList<std::tuple<QString, double, double>>& lines)
{
    // The lines' amounts add up to the receipt's JYJE, and the whole of it is paid in cash (XJ).
    double total = 0;
    for (const auto& [goods, quantity, amount] : lines) {
        total += amount;
        ChangeMarks::insert(shop.db(), QStringLiteral("SYSPMX_TAB"),
                            {QStringLiteral("DJH"), QStringLiteral("BH"), QStringLiteral("TXM"), QStringLiteral("MC"),
                             QStringLiteral("SL"), QStringLiteral("JE"), QStringLiteral("RQ")},
                            {receipt, goods, QStringLiteral("69") + goods, QStringLiteral("商品") + goods, quantity,
                             amount, Day + QStringLiteral(" 10:00:00")});
    }
    ChangeMarks::insert(shop.db(), QStringLiteral("SYJL_TAB"),
                        {QStringLiteral("DJH"), QStringLiteral("LB"), QStringLiteral("SYSJ"), QStringLiteral("JYJE"),
                         QStringLiteral("XJ")},
                        {receipt, QStringLiteral("销售"), Day + QStringLiteral(" 10:00:00"), total, total});
}

// Branch 1 sold two A1 for 200; branch 2 sold two A1 for 190 and three B1 for 90 on a
// receipt with the same number. A1 is out of stock in branch 1.
void twoBranchesSell(Chain& chain)
{
    // Worked totals: branch 1 sells 200, and branch 2 sells 190 + 90 = 280, so the head office
    // sees 480.
    addGoods(chain.shop(1), QStringLiteral("A1"), QStringLiteral("上衣"), 0);
    addSale(chain.shop(1), QStringLiteral("S1"), {{QStringLiteral("A1"), 2, 200}});
    addGoods(chain.shop(2), QStringLiteral("A1"), QStringLiteral("上衣"), 5);
    addGoods(chain.shop(2), QStringLiteral("B1"), QStringLiteral("裤子"), 8);
    addSale(chain.shop(2), QStringLiteral("S1"), {{QStringLiteral("A1"), 2, 190}, {QStringLiteral("B1"), 3, 90}});
    // The head office sees the branches' rows only after each branch has synced.
    for (int i : {1, 2})
        chain.shop(i).sync();
}

DateRange theDay()
{
    return DateRange::wholeDays(QDate::fromString(Day, Qt::ISODate), QDate::fromString(Day, Qt::ISODate));
}

// Asks through the given shop's client, so the branch the question comes from is the one that
// client belongs to.
QueryResult ask(const ChainShop& shop, const QString& provider, const QJsonObject& criteria)
{
    return ChainQueryClient::ask(shop.client(), provider, criteria);
}

} // namespace

class TestChainQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each engine that addEngines lists runs the whole slot on its own Chain.
    void headOfficeSeesEveryBranch_data() { addEngines(); }
    void headOfficeSeesEveryBranch()
    {
        QFETCH(QString, engine);
        // Three shops: index 0 is the head office, and 1 and 2 are the branches.
        Chain chain(engine, 3);
        twoBranchesSell(chain);
        const ChainShop& office = chain.shop(0);

        SalesTotalsCriteria totals;
        totals.range = theDay();
        QueryResult all = ask(office, ChainQueries::salesTotalsProvider(), totals.toJson());
        // 200 + 190 + 90 = 480. The A1 rows of both branches merge into one row, so there are two
        // rows, A1 and B1.
        QCOMPARE(all.sum(QStringLiteral("JYJE")), 480.0);
        QCOMPARE(all.size(), 2); // A1 of both branches is one goods
        // Branch 1 alone: its single sale of 200.
        totals.branch = 1;
        QCOMPARE(ask(office, ChainQueries::salesTotalsProvider(), totals.toJson()).sum(QStringLiteral("JYJE")), 200.0);
        // The daily series under the same criteria, for the statistics window's chart.
        for (const auto& [branch, amount] : {std::pair{AllBranches, 480.0}, std::pair{2, 280.0}}) {
            totals.branch = branch;
            const QueryResult daily =
                ask(office, ChainQueries::salesTotalsProvider(), ChainQueries::dailySalesCriteria(totals.toJson()));
            QCOMPARE(daily.size(), 1);
            QCOMPARE(daily.value(0, QStringLiteral("RQ")).toString(), Day);
            QCOMPARE(daily.number(0, QStringLiteral("JE")), amount);
        }

        SalesLinesCriteria lines;
        lines.range = theDay();
        lines.branch = 2;
        // Branch 2 has two lines, 190 + 90 = 280.
        const QueryResult branchLines = ask(office, ChainQueries::salesLinesProvider(), lines.toJson());
        QCOMPARE(branchLines.size(), 2);
        QCOMPARE(branchLines.sum(QStringLiteral("JE")), 280.0);

        // Each branch's stock joins its own sales once.
        RankingCriteria ranking;
        ranking.range = theDay();
        // A1 sold 2 + 2 = 4. Its stock is 0 in branch 1 plus 5 in branch 2, each counted once, so
        // KC is 5.
        const QueryResult ranked = ask(office, ChainQueries::salesRankingProvider(), ranking.toJson());
        QCOMPARE(ranked.size(), 2);
        QCOMPARE(ranked.value(0, QStringLiteral("BH")).toString(), QStringLiteral("A1"));
        QCOMPARE(ranked.number(0, QStringLiteral("SL")), 4.0);
        QCOMPARE(ranked.number(0, QStringLiteral("KC")), 5.0);

        StockCriteria stock;
        stock.condition = StockCondition::Equal;
        stock.quantity = 0;
        // Stock equal to 0 matches only branch 1's A1; branch 2 holds A1 5 and B1 8.
        const QueryResult empty = ask(office, ChainQueries::stockProvider(), stock.toJson());
        QCOMPARE(empty.size(), 1);
        QCOMPARE(empty.value(0, QStringLiteral("QYBH")).toInt(), 1);

        // A typed criterion is a value, whatever it holds.
        lines.branch = AllBranches;
        // The goods number is bound as a value and matches no goods; SP_INFO still holds its three
        // rows (A1 twice, B1 once).
        lines.goodsNumber = QStringLiteral("A1'; DROP TABLE SP_INFO; --");
        QCOMPARE(ask(office, ChainQueries::salesLinesProvider(), lines.toJson()).size(), 0);
        QCOMPARE(chain.centralCount(QStringLiteral("SP_INFO")), 3);
    }

    // Shifts travel up like receipts: the head office lists every branch's, by operator.
    void headOfficeSeesEveryBranchsShifts_data() { addEngines(); }
    void headOfficeSeesEveryBranchsShifts()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 3);
        // Shifts open at 09:00 on Day, inside theDay.
        Clock::set(QDateTime(QDate::fromString(Day, Qt::ISODate), QTime(9, 0)));
        // Branch 1's shift stays open; branch 2's is closed with 100 in cash, which comes back as
        // SSXJ.
        ShiftBook(chain.shop(1).db()).begin(QStringLiteral("张三"));
        const ShiftBook second(chain.shop(2).db());
        second.begin(QStringLiteral("李四"));
        second.close(100, 0);
        for (int i : {1, 2})
            chain.shop(i).sync();
        // The clock is reset before asking; the shifts are already stored with Day's date.
        Clock::reset();
        const auto shifts = [&](const QString& name) {
            return ask(chain.shop(0), ChainQueries::shiftsProvider(),
                       {{QStringLiteral("range"), theDay().toJson()}, {QStringLiteral("operator"), name}});
        };
        // An empty operator lists both branches' shifts.
        const QueryResult all = shifts(QString());
        QCOMPARE(all.size(), 2);
        const QueryResult one = shifts(QStringLiteral("李四"));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.value(0, QStringLiteral("QYBH")).toInt(), 2);
        QCOMPARE(one.number(0, QStringLiteral("SSXJ")), 100.0);
    }

    void otherBranchesAreRefused_data() { addEngines(); }
    void otherBranchesAreRefused()
    {
        QFETCH(QString, engine);
        Chain chain(engine, 3);
        twoBranchesSell(chain);
        StockCriteria stock;
        // The same stock criteria go to every provider, and each must still answer branch 1 with
        // the same refusal, as a UserError.
        for (const QString& provider : ChainQueries::providers()) {
            try {
                ask(chain.shop(1), provider, stock.toJson());
                QFAIL(qPrintable(provider + QStringLiteral(" answered a branch")));
            } catch (const UserError& e) {
                QCOMPARE(e.text(), QStringLiteral("服务器拒绝了查询：只有总店可以查询各分店的数据"));
            }
        }
    }

    // The statistics window asks the server while the head office's administrator is
    // connected, and its branch list narrows the answer.
    void statisticsWindowAsksTheServer()
    {
        // A separate local TestShop is the window's own database, and its QY_TAB rows fill the
        // branch list. The answers come from chain shop 0.
        Chain chain(QStringLiteral("sqlite"), 3);
        twoBranchesSell(chain);
        TestShop office;
        Sql::exec(QStringLiteral("INSERT INTO QY_TAB (BH, MC) VALUES (1, '一分店'), (2, '二分店')"));
        MessageBox::setScripted(true);
        Clock::set(QDateTime(QDate::fromString(Day, Qt::ISODate), QTime(18, 0)));
        // A connected head-office administrator makes the window send its query through
        // setRemoteQuery instead of reading locally.
        Session::instance().setOperatorName(Session::headOfficeAdministrator());
        Session::instance().setConnected(true);

        TXiaoFeiForm form;
        const ChainShop& headOffice = chain.shop(0);
        form.setRemoteQuery([&headOffice](const QString& provider, const QJsonObject& criteria) {
            return ChainQueryClient::ask(headOffice.client(), provider, criteria);
        });
        form.findChild<QDateEdit*>(QString::fromLatin1(QueryControls::FromDate))
            ->setDate(QDate::fromString(Day, Qt::ISODate));
        form.show();
        auto* query = form.findChild<QPushButton*>(QString::fromLatin1(QueryControls::StatisticsFind));
        QTest::mouseClick(query, Qt::LeftButton);
        const int amount = form.model()->columnOf("JYJE");
        // The server's total for all branches is 480.
        QCOMPARE(form.reportGrid()->footerSum(amount), 480.0);
        // The daily chart draws the server's series too.
        const auto dailyBars = qobject_cast<QBarSeries*>(form.dailyChart()->chart()->series().value(0));
        // The daily chart holds one bar set whose values add up to the same 480.
        QVERIFY(dailyBars && dailyBars->barSets().size() == 1);
        QCOMPARE(dailyBars->barSets().first()->sum(), 480.0);
        auto* branches = form.findChild<QComboBox*>(QString::fromLatin1(QueryControls::Branches));
        // Choosing 二分店 (branch 2) narrows the server's answer to 280, and no message box was shown
        // along the way.
        branches->setCurrentIndex(branches->findText(QStringLiteral("二分店")));
        QTest::mouseClick(query, Qt::LeftButton);
        QCOMPARE(form.reportGrid()->footerSum(amount), 280.0);
        QVERIFY(MessageBox::takeShown().isEmpty());

        // This class has no cleanup slot, so the session and clock are put back here.
        Session::instance().setConnected(false);
        Clock::reset();
    }
};

QTEST_MAIN(TestChainQueries)
#include "tst_chain_queries.moc"
