// Figures of the data foundation: creating a shop database, taking a daily number, and
// (with --generate) building the shared benchmark data set.
#include "support/BenchData.h"
#include "support/Samples.h"

#include "data/Sequences.h"
#include "data/ShopDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void BM_InitInProcess(benchmark::State& state)
{
    Samples samples;
    for (auto _ : state) {
        QTemporaryDir dir;
        timed(samples, [&] {
            ShopDatabase::open(ShopDatabase::databasePath(dir.path()), ShopDatabase::OpenMode::CreateIfMissing);
            ShopDatabase::close();
        });
    }
    samples.report(state);
}
BENCHMARK(BM_InitInProcess)->Iterations(30)->Unit(benchmark::kMillisecond);

// The whole command a new till runs: retail-pos --home DIR --init.
void BM_InitCommand(benchmark::State& state)
{
    Samples samples;
    for (auto _ : state) {
        QTemporaryDir dir;
        timed(samples, [&] {
            QProcess::execute(QStringLiteral(RETAIL_POS_BINARY), {QStringLiteral("--home"), dir.path(),
                                                                  QStringLiteral("--init")});
        });
    }
    samples.report(state);
}
BENCHMARK(BM_InitCommand)->Iterations(20)->Unit(benchmark::kMillisecond);

// One receipt number, read and advanced in one durable transaction.
void BM_TakeDailyNumber(benchmark::State& state)
{
    QTemporaryDir dir;
    ShopDatabase::open(ShopDatabase::databasePath(dir.path()), ShopDatabase::OpenMode::CreateIfMissing);
    Samples samples;
    for (auto _ : state)
        timed(samples, [] { benchmark::DoNotOptimize(Sequences::takeDaily(Sequences::Receipts, QStringLiteral("S"))); });
    samples.report(state);
    ShopDatabase::close();
}
BENCHMARK(BM_TakeDailyNumber)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Generating the full data set once (skipped when it exists already).
void BM_EnsureFullDataSet(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchData::fullShopHome());
}
BENCHMARK(BM_EnsureFullDataSet)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
