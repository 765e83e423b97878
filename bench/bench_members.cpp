// Figures of the membership desk, through the real windows (offscreen): the member window's
// first and later showings with 50,000 cards and with 1,000, the two sizes in turn (a later
// showing with nothing written in between keeps the list it read, one after a change reads it
// afresh), a card-number search typed into the window and run with its button, and the history
// of one card as its window reads it. Beside them, as a reference, the whole card list read
// into memory the way a plain list would hold it.
#include "support/BenchData.h"
#include "support/Painted.h"
#include "support/Samples.h"
#include "support/WindowBenchMain.h"

#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "members/CardListModel.h"
#include "members/MemberListModel.h"
#include "members/MemberQueries.h"
#include "members/PagedMemberListModel.h"
#include "members/forms/HuiYuanUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace {

// Card numbers of the generated set: "8" and seven digits.
QString cardNumber(int i)
{
    return QStringLiteral("8%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Both shops copied once; one of them open as the program's connection at a time.
class TwoShops
{
public:
    TwoShops()
    {
        m_paths[0] = ShopDatabase::databasePath(BenchData::freshCopy(BenchData::fullShopHome(), m_dirs[0].path()));
        m_paths[1] = ShopDatabase::databasePath(BenchData::freshCopy(BenchData::smallShopHome(), m_dirs[1].path()));
    }
    ~TwoShops() { ShopDatabase::close(); }
    void open(int which)
    {
        ShopDatabase::close();
        ShopDatabase::open(m_paths[which], ShopDatabase::OpenMode::ExistingOnly);
    }

private:
    QTemporaryDir m_dirs[2];
    QString m_paths[2];
};

// The 50k shop's median beside the 1k shop's, with its goal and the goal of their ratio.
void reportSizes(benchmark::State& state, const Samples (&samples)[2], const char* figure, const char* ratio)
{
    samples[0].report(state);
    state.counters["median_1k_us"] = samples[1].percentile(0.5);
    state.counters["cpu_median_1k_us"] = samples[1].cpuPercentile(0.5);
    Goals::millisecondsAtMost(figure, samples[0].medianMs(), 300);
    if (samples[1].medianMs() > 0)
        Goals::ratioAtMost(ratio, samples[0].medianMs() / samples[1].medianMs(), 1.5);
}

// A new window shown for the first time, on the big and the small shop in turn, so that a
// machine busier at one moment than at another weighs on both sizes alike. Opening the shop
// and making the window are not timed.
void BM_MemberWindowFirstShow(benchmark::State& state)
{
    TwoShops shops;
    Samples samples[2];
    int turn = 0;
    for (auto _ : state) {
        const int which = turn++ % 2;
        state.PauseTiming();
        shops.open(which);
        auto form = std::make_unique<THuiYuanForm>();
        state.ResumeTiming();
        timed(samples[which], [&] { showAndPaint(*form); });
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    reportSizes(state, samples, "member window first shown, 50k cards (median)",
                "member window first shown, 50k cards / 1k cards");
}
BENCHMARK(BM_MemberWindowFirstShow)->Iterations(40)->Unit(benchmark::kMillisecond);

// One window shown again and again, hidden in between, in short rounds on the big and the
// small shop in turn. With a change: a sale changed a card before each showing, so the list is
// read afresh; without: nothing was written, so the window keeps what it read.
void shownAgainInRounds(benchmark::State& state, bool afterAChange, const char* figure, const char* ratio)
{
    constexpr int showsPerRound = 5;
    const int cards[2] = {50000, 1000};
    TwoShops shops;
    Samples samples[2];
    int turn = 0;
    int change = 0;
    for (auto _ : state) {
        const int which = turn++ % 2;
        state.PauseTiming();
        shops.open(which);
        {
            THuiYuanForm form;
            showAndPaint(form);
            for (int i = 0; i < showsPerRound; ++i) {
                form.hide();
                if (afterAChange)
                    Sql::exec(QStringLiteral("UPDATE HY_INFO SET LJXF = LJXF + 1 WHERE KH = ?"),
                              {cardNumber(1 + (change++ * 7919) % cards[which])});
                timed(samples[which], [&] { showAndPaint(form); });
            }
        }
        state.ResumeTiming();
    }
    reportSizes(state, samples, figure, ratio);
}

void BM_MemberWindowShownAgain(benchmark::State& state)
{
    shownAgainInRounds(state, false, "member window shown again, 50k cards (median)",
                       "member window shown again, 50k cards / 1k cards");
}
BENCHMARK(BM_MemberWindowShownAgain)->Iterations(16)->Unit(benchmark::kMillisecond);

void BM_MemberWindowShownAfterAChange(benchmark::State& state)
{
    shownAgainInRounds(state, true, "member window shown after a change, 50k cards (median)",
                       "member window shown after a change, 50k cards / 1k cards");
}
BENCHMARK(BM_MemberWindowShownAfterAChange)->Iterations(16)->Unit(benchmark::kMillisecond);

// Typed into the window and run with "查找(&F)", right after the full list was shown.
void BM_CardSearchThroughWindow(benchmark::State& state)
{
    BenchData::OpenCopy shop(BenchData::fullShopHome());
    THuiYuanForm form;
    showAndPaint(form);
    auto* byCard = form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    auto* cardField = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QPushButton* find = nullptr;
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("查找")))
            find = b;
    if (!byCard || !cardField || !find) {
        state.SkipWithError("the member window's search controls were not found");
        return;
    }
    Samples samples;
    int i = 0;
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the whole list, as a person would start from it.
        byCard->setChecked(false);
        find->click();
        QApplication::processEvents();
        byCard->setChecked(true);
        cardField->setText(cardNumber(1 + (i++ * 7919) % 50000));
        state.ResumeTiming();
        timed(samples, [&] {
            find->click();
            QApplication::processEvents();
        });
        found += form.model()->rowCount();
    }
    samples.report(state);
    state.counters["found"] = found;
    Goals::millisecondsAtMost("card search through the window, 50k cards (median)", samples.medianMs(), 20);
}
BENCHMARK(BM_CardSearchThroughWindow)->Iterations(100)->Unit(benchmark::kMillisecond);

// The SQL of a card-number search alone.
void BM_CardNumberSearchSql(benchmark::State& state)
{
    BenchData::OpenCopy shop(BenchData::fullShopHome());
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
BENCHMARK(BM_CardNumberSearchSql)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Reference: every card read into memory, as a list that holds all its rows does it.
void BM_WholeCardListInMemory(benchmark::State& state)
{
    BenchData::OpenCopy shop(BenchData::fullShopHome());
    MemberListModel model(MemberQueries::memberColumns());
    Samples samples;
    for (auto _ : state)
        timed(samples, [&] { model.setRows(MemberQueries(Sql::db()).members({})); });
    samples.report(state);
}
BENCHMARK(BM_WholeCardListInMemory)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_CardHistory(benchmark::State& state)
{
    BenchData::OpenCopy shop(BenchData::fullShopHome());
    const MemberQueries queries(Sql::db());
    PagedMemberListModel model(MemberQueries::historyColumns());
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        const QString card = cardNumber(1 + (i++ * 7919) % 50000);
        // What the history window reads: its counts, and the list's first page with its size.
        timed(samples, [&] {
            model.open(Sql::db(), MemberQueries::historyStatement(card, {QDate(2000, 1, 1), QDate(2100, 1, 1)}));
            benchmark::DoNotOptimize(queries.historyCounts(card));
        });
    }
    samples.report(state);
}
BENCHMARK(BM_CardHistory)->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, "bench_members");
}
