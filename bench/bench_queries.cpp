// Figures of the statistics on the full data set (1,000,000 sale lines over two years,
// 100,000 goods): a month's sales totals, a day's sales lines, a month's ranking and the
// low-stock query, each beside a like statement run bare through QtSql on the same indexes
// (the floor), its rows read but not kept; and the sales statistics window's whole refresh
// (both queries, the grid's model, the two charts, painted offscreen) alternating with its
// two statements run bare; and the sales details window's refresh over a month's lines beside
// reading those lines whole into its model; and the stock query window over the goods in stock
// (most of the catalogue) beside reading them whole into its model.
#include "support/BenchData.h"
#include "support/Samples.h"

#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "common/Clock.h"
#include "queries/SalesQueries.h"
#include "queries/forms/QueryResultModel.h"
#include "queries/forms/KuCunCXUnit.h"
#include "queries/forms/XiaoFeiCXUnit.h"
#include "queries/forms/XiaoFeiUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

// A copy of the generated shop, upgraded by the migrations (its indexes included).
using OpenShop = BenchData::OpenCopy;

OpenShop& shop()
{
    static OpenShop instance(BenchData::fullShopHome());
    return instance;
}

const DateRange month = DateRange::wholeDays(QDate(2026, 10, 1), QDate(2026, 10, 31));
const DateRange day = DateRange::wholeDays(QDate(2026, 10, 15), QDate(2026, 10, 15));

// Reads every value of every row, as any user of the rows must.
int drain(QSqlQuery& q)
{
    int rows = 0;
    const int columns = q.record().count();
    QVariant last;
    while (q.next()) {
        for (int i = 0; i < columns; ++i)
            last = q.value(i);
        ++rows;
    }
    return rows;
}

// Runs both, the first one first every other time, so that each meets the same caches.
template <typename A, typename B> void inTurn(bool& aFirst, A&& a, B&& b)
{
    aFirst = !aFirst;
    if (aFirst) {
        a();
        b();
    } else {
        b();
        a();
    }
}

template <typename F> void measure(benchmark::State& state, F&& run)
{
    shop();
    Samples samples;
    int rows = 0;
    for (auto _ : state)
        timed(samples, [&] { rows = run(); });
    samples.report(state);
    state.counters["rows"] = rows;
}

void BM_MonthTotals(benchmark::State& state)
{
    measure(state, [] {
        SalesTotalsCriteria c;
        c.range = month;
        return SalesQueries(Sql::db()).querySalesTotals(c).size();
    });
}

void BM_MonthTotalsFloor(benchmark::State& state)
{
    measure(state, [] {
        QSqlQuery q(Sql::db());
        q.setForwardOnly(true);
        q.prepare(
            QStringLiteral("SELECT C.LBMC, B.MC, B.TXM, SUM(B.SL), SUM(B.JE) / SUM(B.SL), SUM(B.JE) "
                           "FROM SYJL_TAB A JOIN SYSPMX_TAB B ON A.DJH = B.DJH LEFT JOIN SP_INFO C ON B.BH = C.BH "
                           "WHERE A.SYSJ >= ? AND A.SYSJ <= ? AND A.LB = ? GROUP BY C.LBMC, B.MC, B.TXM "
                           "ORDER BY C.LBMC, B.MC, B.TXM"));
        q.addBindValue(month.fromText());
        q.addBindValue(month.toText());
        q.addBindValue(QStringLiteral("销售"));
        q.exec();
        return drain(q);
    });
}

void BM_DayLines(benchmark::State& state)
{
    measure(state, [] {
        SalesLinesCriteria c;
        c.range = day;
        return SalesQueries(Sql::db()).querySalesLines(c).size();
    });
}

void BM_DayLinesFloor(benchmark::State& state)
{
    measure(state, [] {
        QSqlQuery q(Sql::db());
        q.setForwardOnly(true);
        q.prepare(
            QStringLiteral("SELECT B.RQ, B.TXM, B.MC, B.SL, B.DJ, B.ZK, B.JE, A.HYKH, A.SYY, A.QYBH "
                           "FROM SYJL_TAB A JOIN SYSPMX_TAB B ON A.DJH = B.DJH LEFT JOIN SP_INFO C ON B.BH = C.BH "
                           "WHERE A.SYSJ >= ? AND A.SYSJ <= ? AND A.LB = ? ORDER BY B.RQ, A.DJH"));
        q.addBindValue(day.fromText());
        q.addBindValue(day.toText());
        q.addBindValue(QStringLiteral("销售"));
        q.exec();
        return drain(q);
    });
}

void BM_MonthRanking(benchmark::State& state)
{
    measure(state, [] {
        RankingCriteria c;
        c.range = month;
        c.top = 10;
        return SalesQueries(Sql::db()).querySalesRanking(c).size();
    });
}

void BM_MonthRankingFloor(benchmark::State& state)
{
    measure(state, [] {
        QSqlQuery q(Sql::db());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT B.BH, B.MC, C.LSJ, A.LB, SUM(B.SL) AS SL, SUM(B.JE), C.KC, C.YSC "
                                 "FROM SYJL_TAB A JOIN SYSPMX_TAB B ON A.DJH = B.DJH JOIN SP_INFO C ON B.BH = C.BH "
                                 "WHERE A.SYSJ >= ? AND A.SYSJ <= ? GROUP BY B.BH, B.MC, C.LSJ, A.LB "
                                 "ORDER BY SL DESC LIMIT 10"));
        q.addBindValue(month.fromText());
        q.addBindValue(month.toText());
        q.exec();
        return drain(q);
    });
}

// The two statements of the statistics window's refresh, bare: the totals per goods and the
// amount per day, over the month's sales.
int statisticsFloor()
{
    int rows = 0;
    for (const char* sql :
         {"SELECT C.LBMC, B.MC, B.TXM, SUM(B.SL), CASE WHEN SUM(B.SL) <> 0 THEN SUM(B.JE) / SUM(B.SL) END, SUM(B.JE) "
          "FROM SYJL_TAB A JOIN SYSPMX_TAB B ON B.DJH = A.DJH LEFT JOIN SP_INFO C ON C.BH = B.BH "
          "WHERE A.SYSJ >= ? AND A.SYSJ <= ? AND A.LB = ? GROUP BY C.LBMC, B.MC, B.TXM ORDER BY C.LBMC, B.MC, B.TXM",
          "SELECT SUBSTR(A.SYSJ, 1, 10) AS RQ, SUM(B.JE) FROM SYJL_TAB A JOIN SYSPMX_TAB B ON B.DJH = A.DJH "
          "WHERE A.SYSJ >= ? AND A.SYSJ <= ? AND A.LB = ? GROUP BY SUBSTR(A.SYSJ, 1, 10) ORDER BY RQ"}) {
        QSqlQuery q(Sql::db());
        q.setForwardOnly(true);
        q.prepare(QString::fromUtf8(sql));
        q.addBindValue(month.fromText());
        q.addBindValue(month.toText());
        q.addBindValue(QStringLiteral("销售"));
        q.exec();
        rows += drain(q);
    }
    return rows;
}

void BM_StatisticsWindowRefresh_vs_sql(benchmark::State& state)
{
    shop();
    // The window's period is the month up to today.
    Clock::set(QDateTime(QDate(2026, 10, 31), QTime(12, 0)));
    TXiaoFeiForm form;
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    Samples window;
    Samples floor;
    bool windowFirst = false;
    for (auto _ : state) {
        const auto viaWindow = [&] {
            timed(window, [&] {
                form.querySalesTotals();
                QApplication::processEvents();
            });
        };
        const auto bare = [&] { timed(floor, [] { benchmark::DoNotOptimize(statisticsFloor()); }); };
        inTurn(windowFirst, viaWindow, bare);
    }
    window.report(state);
    state.counters["sql_median_us"] = floor.percentile(0.5);
    const double ratio = window.percentile(0.5) / floor.percentile(0.5);
    state.counters["x_sql"] = ratio;
    Goals::ratioAtMost("month sales statistics window / its SQL (medians)", ratio, 1.3);
    Clock::reset();
}

// A window's refresh (its query run and the result painted) in turn with the same result read
// whole into a model that holds every row, as a list without pages would.
template <typename Refresh, typename ReadWhole>
void windowVsWhole(benchmark::State& state, const QueryResultModel* shown, Refresh refresh, ReadWhole readWhole)
{
    QueryResultModel whole(shown->columns());
    Samples window;
    Samples held;
    bool windowFirst = false;
    for (auto _ : state) {
        const auto viaWindow = [&] {
            timed(window, [&] {
                refresh();
                QApplication::processEvents();
            });
        };
        const auto viaWhole = [&] { timed(held, [&] { whole.setResult(readWhole()); }); };
        inTurn(windowFirst, viaWindow, viaWhole);
    }
    window.report(state);
    state.counters["rows"] = shown->rowCount();
    state.counters["whole_median_us"] = held.percentile(0.5);
    state.counters["x_whole"] = window.percentile(0.5) / held.percentile(0.5);
}

// The sales details window asked for a month's lines (about 42,000 of them): its whole
// refresh (the first page read and painted, the count and footer sums in one query), alternating
// with the same month read whole into the grid's model, as a list that holds every row does.
void BM_MonthDetailsWindow_vs_wholeResult(benchmark::State& state)
{
    shop();
    Clock::set(QDateTime(QDate(2026, 10, 31), QTime(12, 0)));
    TXiaoFeiCXForm form;
    form.resize(1000, 700);
    form.show();
    form.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(month.from.date());
    QApplication::processEvents();
    SalesLinesCriteria criteria;
    criteria.range = month;
    windowVsWhole(
        state, form.model(), [&] { form.onFind(); },
        [&] { return SalesQueries(Sql::db()).querySalesLines(criteria); });
    Clock::reset();
}

// The stock query window asked for the goods with stock (KC >= 0, nearly all 100,000 of them):
// its whole refresh (the first page read and painted, the count and footer sums in one query,
// the model rows of the first goods), alternating with the same goods read whole into the
// grid's model, as a list that holds every row does.
void BM_StockWindow_vs_wholeResult(benchmark::State& state)
{
    shop();
    TKuCunCXForm form;
    form.resize(1000, 700);
    form.findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->setChecked(true);
    form.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(int(StockCondition::AtLeast));
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("0"));
    form.show();
    QApplication::processEvents();
    const StockCriteria criteria{StockCondition::AtLeast, 0, AllBranches};
    windowVsWhole(
        state, form.model(), [&] { form.onQuery(); }, [&] { return SalesQueries(Sql::db()).queryStock(criteria); });
}

void BM_StockAlarm(benchmark::State& state)
{
    measure(state, [] { return SalesQueries(Sql::db()).queryStock(StockCriteria{}).size(); });
}

void BM_StockAlarmFloor(benchmark::State& state)
{
    measure(state, [] {
        QSqlQuery q(Sql::db());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT A.BH, A.TXM, A.MC, A.GG, A.KC, A.YSC, A.LBMC, A.DWMC, A.LSJ, A.BJSL, A.BZQ "
                              "FROM SP_INFO A WHERE A.KC < A.BJSL"));
        return drain(q);
    });
}

} // namespace

BENCHMARK(BM_MonthTotals)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthTotalsFloor)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayLines)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayLinesFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRanking)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRankingFloor)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAlarm)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAlarmFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthDetailsWindow_vs_wholeResult)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockWindow_vs_wholeResult)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsWindowRefresh_vs_sql)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return runBenchmarks<QApplication>(argc, argv);
}
