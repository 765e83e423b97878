// Figures of the till on the full data set (100,000 goods, 1,000,000 past sale lines):
// ringing up a scanned barcode, against a shop with only 1,000 past lines, and saving a
// five-line sale with a member card beside the same statements run bare in one transaction.
// Every data set is generated before the first timing; each figure is printed with the
// number of samples it was taken from and the number of repeats.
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

constexpr int Goods = 100000;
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

// A writable copy of a generated shop, open as the program's connection.
class OpenShop
{
public:
    explicit OpenShop(const QString& home)
    {
        const QString copy = BenchData::freshCopy(home, m_dir.path());
        ShopDatabase::open(ShopDatabase::databasePath(copy), ShopDatabase::OpenMode::ExistingOnly);
        Session::instance().setOperatorName(QStringLiteral("系统管理员"));
    }
    ~OpenShop() { ShopDatabase::close(); }

private:
    QTemporaryDir m_dir;
};

QString fullShopHome;
QString smallShopHome;

QString smallHistoryHome()
{
    BenchData::Size size;
    size.receipts = 200; // 1,000 past lines, the same goods
    size.historyRows = 1000;
    return BenchData::shopHome(size);
}

void addGoodsLine(benchmark::State& state, const QString& home)
{
    OpenShop shop(home);
    {
        Till till;
        WalCheckpointer checkpointer; // takes the checkpoints off the sale path, as at the till
        till.openTransaction();
        QRandomGenerator rng(42);
        Samples samples;
        int added = 0;
        for (auto _ : state) {
            const QString code = barcode(1 + int(rng.bounded(Goods)));
            int stock = 0;
            timed(samples, [&] { benchmark::DoNotOptimize(till.addGoodsLine(code, 1, firstModel, &stock)); });
            if (++added % 20 == 0) {
                // A customer's basket is done; the till is idle for a moment.
                state.PauseTiming();
                till.cancelTransaction();
                checkpointer.checkpoint();
                state.ResumeTiming();
            }
        }
        reportWithRepeats(state, samples);
    }
}

void BM_AddGoodsLine_1M_lines(benchmark::State& state)
{
    addGoodsLine(state, fullShopHome);
}
BENCHMARK(BM_AddGoodsLine_1M_lines)->Iterations(2000)->Repetitions(Repeats)->Unit(benchmark::kMicrosecond);

void BM_AddGoodsLine_1k_lines(benchmark::State& state)
{
    addGoodsLine(state, smallShopHome);
}
BENCHMARK(BM_AddGoodsLine_1k_lines)->Iterations(2000)->Repetitions(Repeats)->Unit(benchmark::kMicrosecond);

// The thirteen statements of a five-line card sale, prepared once and run bare in one
// transaction through the same connection: the floor saveTransaction is measured against.
class RawSale
{
public:
    explicit RawSale(const QSqlDatabase& db)
        : m_db(db), m_header(db), m_member(db), m_goods(db), m_model(db), m_history(db)
    {
        m_header.prepare(QStringLiteral(
            "INSERT INTO SYJL_TAB (DJH, LB, SYSJ, JYJE, ZK, SKJE, ZLJE, SSWR, HYKH, SYY, DGY, XJ, HYK, XFQ, MD, YHK, "
            "HYKXJ, QYBH, UP_STATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        m_member.prepare(
            QStringLiteral("UPDATE HY_INFO SET LJXF = LJXF + ?, JF = JF + ?, ZJXFRQ = ?, UP_STATE = ? WHERE KH = ?"));
        m_goods.prepare(QStringLiteral("UPDATE SP_INFO SET KC = KC - ?, YSC = YSC + ?, UP_STATE = ? WHERE BH = ?"));
        m_model.prepare(QStringLiteral(
            "UPDATE XHKCMX_TAB SET KC = KC - ?, YMC = YMC + ?, UP_STATE = ? WHERE SPBH = ? AND XHBH = ?"));
        m_history.prepare(
            QStringLiteral("INSERT INTO HYXFJL_TAB (UP_STATE, QYBH, XFRQ, DJH, XFSM, XFJE, CKJE, JCJE, CZY, XFLX, KH) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)"));
    }

    void run(const QString& receipt, const QString& card, const QList<int>& goods)
    {
        const QString when = QStringLiteral("2026-12-12 10:00:00");
        const QString pending = UpState::pending();
        m_db.transaction();
        bindAll(m_header, {receipt, QStringLiteral("销售"), when, 500.0, 100, 500.0, 0.0, 1, card,
                           QStringLiteral("系统管理员"), QString(), 0.0, 0.0, 0.0, 0.0, 0.0, 500.0, 0, pending});
        bindAll(m_member, {500.0, 50.0, when, pending, card});
        for (int g : goods) {
            bindAll(m_goods, {1.0, 1.0, pending, goodsNumber(g)});
            bindAll(m_model, {1.0, 1.0, pending, goodsNumber(g), 1});
        }
        bindAll(m_history, {pending, 0, when, receipt, QStringLiteral("消费"), 500.0, QStringLiteral("系统管理员"),
                            QStringLiteral("消费记录"), card});
        m_db.commit();
    }

private:
    static void bindAll(QSqlQuery& q, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            qFatal("raw statement failed");
    }

    QSqlDatabase m_db;
    QSqlQuery m_header, m_member, m_goods, m_model, m_history;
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
                goods << 1 + int(rng.bounded(Goods));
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
        state.counters["ratio_median"] = saved.percentile(0.5) / bare.percentile(0.5);
    }
}
BENCHMARK(BM_SaveTransaction_vs_raw)->Iterations(500)->Repetitions(Repeats)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both shops exist before anything is timed, so no figure carries their generation.
    fullShopHome = BenchData::fullShopHome();
    smallShopHome = smallHistoryHome();
    benchmark::AddCustomContext("basket lines",
                                "crash-safe: each line is committed at once, but synced to disk only at "
                                "settlement (a power cut may cost the open basket's newest lines, never a sale)");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
