// Figures of the membership desk on the shared data set (50,000 cards, 200,000 history
// rows): showing the member window with every card, a card-number search, and the history
// of one card.
#include "support/BenchData.h"
#include "support/Samples.h"

#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "members/MemberQueries.h"
#include "members/MemberListModel.h"
#include "members/forms/HuiYuanUnit.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Card numbers of the generated set: "8" and seven digits.
QString cardNumber(int i)
{
    return QStringLiteral("8%1").arg(i, 7, 10, QLatin1Char('0'));
}

struct Shop
{
    QTemporaryDir dir;
    Shop()
    {
        const QString home = BenchData::freshCopy(BenchData::fullShopHome(), dir.path());
        ShopDatabase::open(ShopDatabase::databasePath(home), ShopDatabase::OpenMode::ExistingOnly);
    }
    ~Shop() { ShopDatabase::close(); }
};

void BM_ShowMemberWindow(benchmark::State& state)
{
    Shop shop;
    {
        THuiYuanForm form;
        Samples samples;
        int rows = 0;
        for (auto _ : state) {
            form.hide();
            timed(samples, [&] {
                form.show();
                QApplication::processEvents();
            });
            rows = form.model()->rowCount();
        }
        samples.report(state);
        state.counters["cards"] = rows;
    }
}
BENCHMARK(BM_ShowMemberWindow)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_CardNumberSearch(benchmark::State& state)
{
    Shop shop;
    const MemberQueries queries(Sql::db());
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        MemberSearch search;
        search.cardNo = cardNumber(1 + (i++ * 7919) % 50000);
        timed(samples, [&] { benchmark::DoNotOptimize(queries.members(search)); });
    }
    samples.report(state);
}
BENCHMARK(BM_CardNumberSearch)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_CardHistory(benchmark::State& state)
{
    Shop shop;
    const MemberQueries queries(Sql::db());
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        const QString card = cardNumber(1 + (i++ * 7919) % 50000);
        timed(samples, [&] {
            benchmark::DoNotOptimize(queries.history(card, {QDate(2000, 1, 1), QDate(2100, 1, 1)}));
            benchmark::DoNotOptimize(queries.historyCounts(card));
        });
    }
    samples.report(state);
}
BENCHMARK(BM_CardHistory)->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return runBenchmarks<QApplication>(argc, argv);
}
