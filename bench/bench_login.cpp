// From a login to the sale screen painted (offscreen), through the real start-up objects: the
// full shop (1,000,000 past lines, 100,000 goods, 50,000 cards, reminders that find something)
// against the demo shop, one of each per iteration, the order swapped every time. The goal is
// the full shop within 1.2 times the demo.
#include "support/BenchData.h"
#include "support/Samples.h"

#include "app/ShopSetup.h"
#include "app/forms/AppShell.h"
#include "app/forms/MainUnit.h"
#include "common/LocalSettings.h"
#include "data/ShopDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace {

// Notes when the sale screen receives its first paint.
class SalePainted : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("TShouYinForm"))
            painted = true;
        return false;
    }
};

// One login on the shop in home, timed from the login's answer to the sale screen painted.
bool timeLogin(const QString& home, Samples& samples)
{
    ShopSetup::openShop(home, false);
    LocalSettings::setFile(QDir(home).filePath(QStringLiteral("retail-pos.ini")));
    bool ok = false;
    {
        AppShell shell(home);
        SalePainted probe;
        qApp->installEventFilter(&probe);
        Samples::Clock::time_point start;
        double cpu = 0;
        shell.mainWindow()->setLoginPrompt([&] {
            start = Samples::Clock::now();
            cpu = Samples::cpuNowUs();
            return std::optional<QString>(QStringLiteral("系统管理员"));
        });
        shell.mainWindow()->show();
        QElapsedTimer waited;
        waited.start();
        while (!probe.painted && waited.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (probe.painted) {
            samples.add(Samples::Clock::now() - start);
            samples.addCpu(Samples::cpuNowUs() - cpu);
            ok = true;
        }
        qApp->removeEventFilter(&probe);
        // The reminders after the paint run before the shop is closed.
        QApplication::processEvents();
        shell.mainWindow()->hide();
    }
    ShopDatabase::close();
    return ok;
}

void BM_LoginToSaleScreen_full_vs_demo(benchmark::State& state)
{
    QTemporaryDir demoHome;
    ShopSetup::openShop(demoHome.path(), true);
    ShopDatabase::close();
    QTemporaryDir fullDir;
    const QString fullHome = BenchData::freshCopy(BenchData::fullShopHome(), fullDir.path());
    Samples full;
    Samples demo;
    bool fullFirst = false;
    for (auto _ : state) {
        fullFirst = !fullFirst;
        const bool ok = fullFirst ? timeLogin(fullHome, full) && timeLogin(demoHome.path(), demo)
                                  : timeLogin(demoHome.path(), demo) && timeLogin(fullHome, full);
        if (!ok) {
            state.SkipWithError("the sale screen was not painted");
            return;
        }
    }
    full.report(state);
    state.counters["demo_median_us"] = demo.percentile(0.5);
    state.counters["demo_cpu_median_us"] = demo.cpuPercentile(0.5);
    const double ratio = full.percentile(0.5) / demo.percentile(0.5);
    state.counters["x_demo"] = ratio;
    Goals::ratioAtMost("login to sale screen painted, full shop / demo shop (medians)", ratio, 1.2);
}
BENCHMARK(BM_LoginToSaleScreen_full_vs_demo)->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    return runBenchmarks<QApplication>(argc, argv);
}
