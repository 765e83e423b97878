// Figures of the till on the full data set (100,000 goods, 1,000,000 past sale lines) and on a
// real small shop (1,000 goods, 1,000 past lines): ringing up a scanned barcode, each call
// alternating with its floor (the same goods lookup and line insert, prepared once, at the
// same durability), and saving a five-line sale with a member card beside the same statements
// run bare in one transaction. CPU time is reported beside wall time, since one fsync can
// dominate the wall. Every data set is generated before the first timing.
#include "support/BenchData.h"
#include "support/Samples.h"

#include "cashier/Till.h"
#include "common/Session.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/TableSpecs.h"
#include "data/WalCheckpointer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

constexpr int FullGoods = 100000;
constexpr int SmallGoods = 1000;
constexpr int Cards = 50000;
constexpr int Repeats = 1;

// The repeats beside the samples a percentile was taken from.
void reportWithRepeats(benchmark::State& state, const Samples& samples)
{
    samples.report(state);
    state.counters["repeats"] = Repeats;
}

QString barcode(int i)
{
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}
QString goodsNumber(int i)
{
    return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString cardNumber(int i)
{
    return QStringLiteral("8%1").arg(i, 7, 10, QLatin1Char('0'));
}

const Till::ModelChooser firstModel = [](const QString&, const QVector<ModelRow>&) { return std::optional<int>(0); };

// A writable copy of a generated shop, open as the program's connection, with a cashier.
class OpenShop
{
public:
    explicit OpenShop(const QString& home) : m_copy(home)
    {
        Session::instance().setOperatorName(QStringLiteral("系统管理员"));
    }

private:
    BenchData::OpenCopy m_copy;
};

QString fullShopHome;
QString smallShopHome;

// The floor of ringing up a line: the goods found by barcode with its model rows, and the
// line inserted, each statement prepared once, the insert committed at the durability the
// till's basket lines use (no flush until the settlement).
class RawLine
{
public:
    explicit RawLine(const QSqlDatabase& db) : m_db(db), m_code(db), m_goods(db), m_insert(db)
    {
        m_code.prepare(QStringLiteral("SELECT BH FROM SP_INFO WHERE TXM = ? GROUP BY BH ORDER BY MIN(rowid) LIMIT 2"));
        m_goods.prepare(QStringLiteral(
            "SELECT A.BH, A.TXM, A.MC, B.XHBH, B.XHMC, B.SBBH, B.SBMC, A.LSJ, A.DWBH, A.DWMC, A.HYZK, A.CXZK, B.KC, "
            "A.KC FROM SP_INFO A LEFT JOIN XHKCMX_TAB B ON A.BH = B.SPBH WHERE A.BH = ? ORDER BY A.rowid, B.rowid"));
        m_insert.prepare(QStringLiteral(
            "INSERT INTO SYSPMX_TAB (DJH, BH, TXM, MC, XHBH, XHMC, SBBH, SBMC, SL, DJ, ZK, JE, DWBH, DWMC, RQ, QYBH, "
            "UP_STATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }

    void run(const QString& code)
    {
        m_code.bindValue(0, code);
        exec(m_code);
        if (!m_code.next())
            qFatal("floor: no goods for %s", qPrintable(code));
        const QString number = m_code.value(0).toString();
        m_code.finish();
        m_goods.bindValue(0, number);
        exec(m_goods);
        QVariantList first;
        if (m_goods.next()) {
            for (int c = 0; c < 14; ++c)
                first << m_goods.value(c);
        }
        while (m_goods.next()) {
        }
        m_goods.finish();
        const QVariantList values{QStringLiteral("S-floor"), first.value(0), first.value(1), first.value(2),
                                  first.value(3), first.value(4), first.value(5), first.value(6), 1, first.value(7),
                                  100, first.value(7), first.value(8), first.value(9),
                                  QStringLiteral("2026-12-12 10:00:00"), 0, UpState::pending()};
        for (int i = 0; i < values.size(); ++i)
            m_insert.bindValue(i, values.at(i));
        exec(m_insert);
        m_insert.finish();
    }

    void setRelaxed(bool relaxed)
    {
        QSqlQuery(m_db).exec(relaxed ? QStringLiteral("PRAGMA synchronous = NORMAL")
                                     : QStringLiteral("PRAGMA synchronous = FULL"));
    }

private:
    static void exec(QSqlQuery& q)
    {
        if (!q.exec())
            qFatal("floor statement failed");
    }

    QSqlDatabase m_db;
    QSqlQuery m_code, m_goods, m_insert;
};

double g_addLineSmallMedian = 0;

// Each iteration rings up one line through the till and runs the floor once, the order
// swapped every time, so both meet the same file, cache and log.
void addGoodsLine(benchmark::State& state, const QString& home, int goods, double* tillMedian)
{
    OpenShop shop(home);
    {
        Till till;
        WalCheckpointer checkpointer; // takes the checkpoints off the sale path, as at the till
        RawLine floor(Sql::db());
        till.openTransaction();
        QRandomGenerator rng(42);
        Samples samples;
        Samples bare;
        int added = 0;
        for (auto _ : state) {
            const QString code = barcode(1 + int(rng.bounded(goods)));
            const auto viaTill = [&] {
                int stock = 0;
                timed(samples, [&] { benchmark::DoNotOptimize(till.addGoodsLine(code, 1, firstModel, &stock)); });
            };
            const auto viaFloor = [&] {
                state.PauseTiming();
                floor.setRelaxed(true);
                state.ResumeTiming();
                timed(bare, [&] { floor.run(code); });
                state.PauseTiming();
                floor.setRelaxed(false);
                state.ResumeTiming();
            };
            if (added % 2 == 0) {
                viaTill();
                viaFloor();
            } else {
                viaFloor();
                viaTill();
            }
            if (++added % 20 == 0) {
                // A customer's basket is done; the till is idle for a moment.
                state.PauseTiming();
                till.cancelTransaction();
                Sql::exec(QStringLiteral("DELETE FROM SYSPMX_TAB WHERE DJH = 'S-floor'"));
                checkpointer.checkpoint();
                state.ResumeTiming();
            }
        }
        reportWithRepeats(state, samples);
        state.counters["floor_median_us"] = bare.percentile(0.5);
        state.counters["floor_cpu_median_us"] = bare.cpuPercentile(0.5);
        state.counters["x_floor"] = samples.percentile(0.5) / bare.percentile(0.5);
        state.counters["x_floor_cpu"] = samples.cpuPercentile(0.5) / bare.cpuPercentile(0.5);
        *tillMedian = samples.percentile(0.5);
    }
}

void BM_AddGoodsLine_1k_goods_vs_floor(benchmark::State& state)
{
    addGoodsLine(state, smallShopHome, SmallGoods, &g_addLineSmallMedian);
}
BENCHMARK(BM_AddGoodsLine_1k_goods_vs_floor)->Iterations(2000)->Repetitions(Repeats)->Unit(benchmark::kMicrosecond);

void BM_AddGoodsLine_100k_goods_1M_lines_vs_floor(benchmark::State& state)
{
    double median = 0;
    addGoodsLine(state, fullShopHome, FullGoods, &median);
    if (g_addLineSmallMedian > 0)
        Goals::ratioAtMost("AddGoodsLine, 1M-line shop / 1k-goods shop (medians)", median / g_addLineSmallMedian,
                           1.2);
}
BENCHMARK(BM_AddGoodsLine_100k_goods_1M_lines_vs_floor)
    ->Iterations(2000)
    ->Repetitions(Repeats)
    ->Unit(benchmark::kMicrosecond);

// The statements of a five-line card sale, reads included (the card, the branch, the points
// rule, each model's stock) and the basket's state row removed, prepared once and run bare in
// one transaction through the same connection: the floor saveTransaction is measured against.
class RawSale
{
public:
    explicit RawSale(const QSqlDatabase& db)
        : m_db(db), m_card(db), m_branch(db), m_rule(db), m_header(db), m_member(db), m_stock(db), m_goods(db),
          m_model(db), m_history(db), m_state(db)
    {
        m_card.prepare(
            QStringLiteral("SELECT KH, CKR, GKLX, YHFS, KNJE, ZK, LJXF, JF, ZT, KF, ZJH, GKSR, QXXF, DQRQ, JFJSSJ, JB, "
                           "BZ, SJ, GKDH FROM HY_INFO WHERE KH = ?"));
        m_branch.prepare(QStringLiteral("SELECT QYBH FROM DNSZ_TAB"));
        m_rule.prepare(QStringLiteral("SELECT VALUE1, VALUE2, VALUE3 FROM PARAMS_TAB WHERE P_ID = 13"));
        m_header.prepare(QStringLiteral(
            "INSERT INTO SYJL_TAB (DJH, LB, SYSJ, JYJE, ZK, SKJE, ZLJE, SSWR, HYKH, SYY, DGY, XJ, HYK, XFQ, MD, YHK, "
            "HYKXJ, QYBH, UP_STATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_member.prepare(
            QStringLiteral("UPDATE HY_INFO SET LJXF = LJXF + ?, JF = JF + ?, ZJXFRQ = ?, UP_STATE = ? WHERE KH = ?"));
        m_stock.prepare(QStringLiteral("SELECT COALESCE(KC, 0) FROM XHKCMX_TAB WHERE SPBH = ? AND XHBH = ?"));
        m_goods.prepare(QStringLiteral("UPDATE SP_INFO SET KC = KC - ?, YSC = YSC + ?, UP_STATE = ? WHERE BH = ?"));
        m_model.prepare(QStringLiteral(
            "UPDATE XHKCMX_TAB SET KC = KC - ?, YMC = YMC + ?, UP_STATE = ? WHERE SPBH = ? AND XHBH = ?"));
        m_history.prepare(
            QStringLiteral("INSERT INTO HYXFJL_TAB (UP_STATE, QYBH, XFRQ, DJH, XFSM, XFJE, CKJE, JCJE, CZY, XFLX, KH) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)"));
        m_state.prepare(QStringLiteral("DELETE FROM SYZT_TAB WHERE DJH = ?"));
    }

    void run(const QString& receipt, const QString& card, const QList<int>& goods)
    {
        const QString when = QStringLiteral("2026-12-12 10:00:00");
        const QString pending = UpState::pending();
        m_db.transaction();
        bindAll(m_card, {card});
        readAll(m_card);
        bindAll(m_branch, {});
        readAll(m_branch);
        bindAll(m_rule, {});
        readAll(m_rule);
        bindAll(m_header, {receipt, QStringLiteral("销售"), when, 500.0, 100, 500.0, 0.0, 1, card,
                           QStringLiteral("系统管理员"), QString(), 0.0, 0.0, 0.0, 0.0, 0.0, 500.0, 0, pending});
        bindAll(m_member, {500.0, 50.0, when, pending, card});
        for (int g : goods) {
            bindAll(m_stock, {goodsNumber(g), 1});
            readAll(m_stock);
            bindAll(m_goods, {1.0, 1.0, pending, goodsNumber(g)});
            bindAll(m_model, {1.0, 1.0, pending, goodsNumber(g), 1});
        }
        bindAll(m_history, {pending, 0, when, receipt, QStringLiteral("消费"), 500.0, QStringLiteral("系统管理员"),
                            QStringLiteral("消费记录"), card});
        bindAll(m_state, {receipt});
        m_db.commit();
    }

private:
    static void readAll(QSqlQuery& q)
    {
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
        q.finish();
    }
    static void bindAll(QSqlQuery& q, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            qFatal("raw statement failed");
    }

    QSqlDatabase m_db;
    QSqlQuery m_card, m_branch, m_rule, m_header, m_member, m_stock, m_goods, m_model, m_history, m_state;
};

// Each iteration saves one five-line card sale through the till, then runs the bare
// statements of such a sale, so both meet the same file, cache and log.
void BM_SaveTransaction_vs_raw(benchmark::State& state)
{
    OpenShop shop(fullShopHome);
    {
        Till till;
        WalCheckpointer checkpointer;
        RawSale raw(Sql::db());
        QRandomGenerator rng(7);
        Samples saved;
        Samples bare;
        int n = 0;
        for (auto _ : state) {
            state.PauseTiming();
            till.openTransaction();
            QList<int> goods;
            for (int l = 0; l < 5; ++l) {
                goods << 1 + int(rng.bounded(FullGoods));
                till.addGoodsLine(barcode(goods.last()), 1, firstModel);
            }
            till.attachCard(cardNumber(1 + int(rng.bounded(Cards))));
            const double tendered = till.saleTotal() + 100;
            state.ResumeTiming();

            timed(saved, [&] { benchmark::DoNotOptimize(till.settleSingle(tendered)); });
            timed(bare,
                  [&] { raw.run(QStringLiteral("R-%1").arg(++n), cardNumber(1 + int(rng.bounded(Cards))), goods); });

            if (n % 20 == 0) {
                state.PauseTiming();
                checkpointer.checkpoint();
                state.ResumeTiming();
            }
        }
        reportWithRepeats(state, saved);
        state.counters["raw_median_us"] = bare.percentile(0.5);
        state.counters["raw_p99_us"] = bare.percentile(0.99);
        state.counters["raw_cpu_median_us"] = bare.cpuPercentile(0.5);
        state.counters["ratio_median"] = saved.percentile(0.5) / bare.percentile(0.5);
        state.counters["ratio_cpu_median"] = saved.cpuPercentile(0.5) / bare.cpuPercentile(0.5);
    }
}
BENCHMARK(BM_SaveTransaction_vs_raw)->Iterations(500)->Repetitions(Repeats)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both shops exist before anything is timed, so no figure carries their generation.
    fullShopHome = BenchData::fullShopHome();
    smallShopHome = BenchData::smallShopHome();
    benchmark::AddCustomContext("basket lines",
                                "crash-safe: each line is committed at once, but synced to disk only at "
                                "settlement (a power cut may cost the open basket's newest lines, never a sale)");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Goals::report("bench_till");
}
