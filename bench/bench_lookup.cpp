// The till's goods lookup (F6) searching the full shop (100,000 goods): the one query over
// the stored initials, beside the former way of reading every goods row and matching each
// in C++ (kept here as the floor it replaced), alternating, for typical typed texts; and the
// search through the window, from the click on "查询" to the grid painted, including one
// text that finds every goods.
#include "support/BenchData.h"
#include "support/Painted.h"
#include "support/Samples.h"

#include "cashier/ShangPinCXDMUnit.h"
#include "cashier/forms/ShangPinCXUnit.h"
#include "common/PinyinInitials.h"
#include "data/Sql.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// A full goods number, a number's beginning, a name's part, pinyin initials.
const QStringList Typed = {QStringLiteral("G054321"), QStringLiteral("G0999"), QStringLiteral("商品7777"),
                           QStringLiteral("sp4444")};

// Every goods row read and matched in C++, as the lookup searched before.
int rowByRow(const QString& text)
{
    QSqlQuery q = Sql::exec(QStringLiteral("SELECT BH, MC, KC, GG, YSC, TXM FROM SP_INFO ORDER BY rowid"));
    QVector<GoodsListRow> exact, partial;
    while (q.next()) {
        const QString number = q.value(0).toString();
        const QString name = q.value(1).toString();
        const QString barcode = q.value(5).toString();
        const bool isExact = number == text || (!barcode.isEmpty() && barcode == text);
        const bool isPartial = number.startsWith(text, Qt::CaseInsensitive) || barcode.startsWith(text) ||
                               name.contains(text, Qt::CaseInsensitive) || PinyinInitials::matches(name, text);
        if (!isExact && !isPartial)
            continue;
        (isExact ? exact : partial)
            .append({number, name, q.value(2).toDouble(), q.value(3).toString(), q.value(4).toDouble()});
    }
    return static_cast<int>(exact.size() + partial.size());
}

void BM_LookupSearch_100k(benchmark::State& state)
{
    BenchData::OpenCopy shop(BenchData::fullShopHome());
    TShangPinCXDM lookup;
    Samples query, former;
    int i = 0;
    for (auto _ : state) {
        const QString& text = Typed.at(i++ % Typed.size());
        int found = 0, foundBefore = 0;
        timed(query, [&] { found = static_cast<int>(lookup.search(text).size()); });
        state.PauseTiming();
        timed(former, [&] { foundBefore = rowByRow(text); });
        if (found != foundBefore)
            state.SkipWithError("the query and the row-by-row rule found different goods");
        state.ResumeTiming();
    }
    query.report(state);
    state.counters["rowByRow_ms"] = former.medianMs();
    // The card search's goal: a search answers while the cashier types.
    Goals::millisecondsAtMost("goods lookup search, 100k goods (median)", query.medianMs(), 20);
    Goals::ratioAtMost("goods lookup search / row-by-row search", query.medianMs() / former.medianMs(), 0.2);
}
BENCHMARK(BM_LookupSearch_100k)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_LookupWindowSearch_100k(benchmark::State& state)
{
    BenchData::OpenCopy shop(BenchData::fullShopHome());
    TShangPinCXDM dm;
    TShangPinCXForm form(&dm);
    showAndPaint(form);
    auto* text = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* search = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    Samples typical, everything;
    int i = 0;
    for (auto _ : state) {
        const QString& typed = Typed.at(i++ % Typed.size());
        text->setText(typed);
        timed(typical, [&] {
            search->click();
            QApplication::processEvents();
        });
        state.PauseTiming();
        text->setText(QStringLiteral("G"));
        timed(everything, [&] {
            search->click();
            QApplication::processEvents();
        });
        state.ResumeTiming();
    }
    typical.report(state);
    state.counters["allGoods_ms"] = everything.medianMs();
    Goals::millisecondsAtMost("lookup window search shown, 100k goods (median)", typical.medianMs(), 20);
}
BENCHMARK(BM_LookupWindowSearch_100k)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    BenchData::fullShopHome();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Goals::report("bench_lookup");
}
