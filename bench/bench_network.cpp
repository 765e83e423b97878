// Figures of replication over loopback against a real retail-server: a pass that uploads
// 10,000 pending sale lines in batches, beside a raw replay of its HTTP calls; and
// ringing up a scanned barcode at the till while passes run on their own thread.
#include "support/BenchData.h"
#include "support/RawHttpReplay.h"
#include "support/Samples.h"

#include "cashier/Till.h"
#include "common/Session.h"
#include "data/ChangeMarks.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "data/StatementCache.h"
#include "data/Transaction.h"
#include "data/WalCheckpointer.h"
#include "network/ReplicationRunner.h"
#include "network/Replicator.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int Lines = 10000;
const QString Key = QStringLiteral("bench-branch-key-0");

// A retail-server on loopback with the embedded database, knowing branch 0.
class Server
{
public:
    Server()
    {
        QFile keys(m_dir.filePath(QStringLiteral("keys")));
        if (!keys.open(QIODevice::WriteOnly))
            qFatal("keys file");
        keys.write(QStringLiteral("0 %1\n").arg(Key).toUtf8());
        keys.close();
        m_process.start(QStringLiteral(RETAIL_SERVER_PROGRAM),
                        {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                         QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("central.db")),
                         QStringLiteral("--keys"), keys.fileName()});
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(20000))
            line += m_process.readAllStandardOutput();
        m_port = QRegularExpression(QStringLiteral(":(\\d+)\\s*$"))
                     .match(QString::fromUtf8(line).trimmed())
                     .captured(1)
                     .toInt();
        if (m_port <= 0)
            qFatal("retail-server did not start");
    }
    ~Server()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }
    ServerAddress address() const
    {
        ServerAddress a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = m_port;
        return a;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

void addLines(const QSqlDatabase& db, int count)
{
    Transaction tx(db);
    for (int i = 0; i < count; ++i)
        ChangeMarks::insert(db, QStringLiteral("SYSPMX_TAB"),
                            {QStringLiteral("DJH"), QStringLiteral("BH"), QStringLiteral("MC"), QStringLiteral("SL"),
                             QStringLiteral("DJ"), QStringLiteral("JE"), QStringLiteral("RQ")},
                            {QStringLiteral("S2026-12-13-%1").arg(i / 5), QStringLiteral("G%1").arg(i),
                             QStringLiteral("衬衫"), 1, 99.5, 99.5, QStringLiteral("2026-12-13 10:00:00")});
    // Settled sales (lines of an open basket stay here), their headers already sent.
    for (int i = 0; i < count; i += 5)
        Sql::exec(db, QStringLiteral("INSERT INTO SYJL_TAB (DJH, JYJE, QYBH, UP_STATE) VALUES (?, 497.5, ?, '已更新')"),
                  {QStringLiteral("S2026-12-13-%1").arg(i / 5), ChangeMarks::ownBranch(db)});
    tx.commit();
}

void markAllPending(const QSqlDatabase& db)
{
    Sql::exec(db, QStringLiteral("UPDATE SYSPMX_TAB SET UP_STATE = '待更新'"));
}

// Each iteration uploads the same 10,000 lines in a pass (a new client, batches of 1,000, as
// the till's timer runs it) and then replays the HTTP calls of that pass raw over one
// keep-alive connection: the floor of what the pass's network exchange can cost. Alternating
// in one run, both meet the same machine load and the same server tables (a line sent again
// replaces itself).
void BM_Upload10kLines_pass_vs_raw_replay(benchmark::State& state)
{
    Server server;
    QTemporaryDir dir;
    ShopDatabase::open(ShopDatabase::databasePath(dir.path()), ShopDatabase::OpenMode::CreateIfMissing);
    {
        const QSqlDatabase db = Sql::db();
        addLines(db, Lines);
        const ServerAddress address = server.address();
        RawHttpReplay floor(address.host, address.port, 0, Key);
        // A first pass keys the lines once; the timed passes do what every later pass does.
        Replicator(db, ServerClient(address, 0, Key), 1000).runPass();
        markAllPending(db);
        Samples passes;
        Samples replays;
        for (auto _ : state) {
            ServerClient client(address, 0, Key);
            if (floor.size() == 0)
                client.setCallObserver([&](const QString& provider, const QByteArray& body) {
                    floor.record(address.providerUrl(provider).path().toUtf8(), body);
                });
            timed(passes, [&] {
                Replicator pass(db, client, 1000);
                benchmark::DoNotOptimize(pass.runPass());
            });
            state.PauseTiming();
            markAllPending(db);
            state.ResumeTiming();
            timed(replays, [&] { floor.replay(); });
        }
        const double ratio = passes.percentile(0.5) / replays.percentile(0.5);
        state.counters["pass_ms"] = passes.medianMs();
        state.counters["replay_ms"] = replays.medianMs();
        state.counters["calls"] = floor.size();
        state.counters["ratio"] = ratio;
        state.counters["samples"] = static_cast<double>(state.iterations());
        Goals::ratioAtMost("10,000-line upload pass / raw replay of its calls (medians)", ratio, 1.5);
        Goals::millisecondsAtMost("10,000-line upload pass (median)", passes.medianMs(), 500);
    }
    StatementCache::of(Sql::connectionName()).clear();
    ShopDatabase::close();
}
BENCHMARK(BM_Upload10kLines_pass_vs_raw_replay)->Iterations(7)->Unit(benchmark::kMillisecond);

QString barcode(int i)
{
    return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
}

// Ringing up while passes of 10,000 pending lines run one after another on their own thread
// and connection (argument 1), beside the same without passes (argument 0): on a machine
// that is busy with other work the difference is what the passes cost. Lines are crash-safe
// at once; the sale is synced to disk at settlement.
void BM_AddGoodsLine_during_passes(benchmark::State& state)
{
    BenchData::Size size;
    size.goods = 10000;
    size.receipts = 200;
    size.historyRows = 1000;
    size.cards = 100;
    const QString home = BenchData::shopHome(size);
    Server server;
    QTemporaryDir dir;
    const QString copy = BenchData::freshCopy(home, dir.path());
    const QString path = ShopDatabase::databasePath(copy);
    ShopDatabase::open(path, ShopDatabase::OpenMode::ExistingOnly);
    Session::instance().setOperatorName(QStringLiteral("系统管理员"));
    Sql::exec(QStringLiteral("UPDATE DNSZ_TAB SET QYBH = 0"));
    addLines(Sql::db(), Lines);
    {
        ServerConnector::Settings settings;
        settings.branchKey = Key;
        ReplicationRunner runner;
        runner.configure(path, server.address(), 0, settings);
        int passes = 0;
        QObject::connect(&runner, &ReplicationRunner::passFinished, [&](bool ok, const QString& message) {
            if (!ok)
                qFatal("pass failed: %s", qPrintable(message));
            ++passes;
        });
        Till till;
        WalCheckpointer checkpointer;
        till.openTransaction();
        QRandomGenerator rng(42);
        Samples samples;
        int added = 0;
        const Till::ModelChooser firstModel = [](const QString&, const QVector<ModelRow>&) {
            return std::optional<int>(0);
        };
        const bool passesRun = state.range(0) == 1;
        if (passesRun)
            runner.start();
        for (auto _ : state) {
            const QString code = barcode(1 + int(rng.bounded(size.goods)));
            int stock = 0;
            timed(samples, [&] { benchmark::DoNotOptimize(till.addGoodsLine(code, 1, firstModel, &stock)); });
            if (++added % 20 == 0) {
                state.PauseTiming();
                till.cancelTransaction();
                checkpointer.checkpoint();
                QCoreApplication::processEvents();
                if (passesRun && !runner.isRunning()) {
                    markAllPending(Sql::db());
                    runner.start();
                }
                state.ResumeTiming();
            }
        }
        runner.waitForFinished();
        samples.report(state);
        // Argument 0 runs first and sets the figure that the run with passes is held to.
        static double p99WithoutPasses = 0;
        if (!passesRun)
            p99WithoutPasses = samples.percentile(0.99);
        else if (p99WithoutPasses > 0)
            Goals::ratioAtMost("AddGoodsLine p99 during passes / without passes", samples.percentile(0.99) / p99WithoutPasses,
                               2.0);
        state.counters["passes"] = passes;
        state.counters["samples"] = static_cast<double>(state.iterations());
    }
    StatementCache::of(Sql::connectionName()).clear();
    ShopDatabase::close();
}
BENCHMARK(BM_AddGoodsLine_during_passes)->Arg(0)->Arg(1)->Iterations(4000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
