// Start-up: from process start to the login dialog mapped on a real X server, through the
// till program's own start-up library (startup_till), so the same shared libraries load as
// for retail-pos. Its floor is a separate minimal program (startup_floor: QtWidgets alone,
// one dialog), and the two are run alternately, one of each per iteration, so both meet the
// same machine load and caches. The goal is the till program within 1.5 times the floor, both
// to its login on screen and to its login ready for use (the shop is opened once the login is
// painted).
// Beside it: the time the till program then takes to load the rest of itself and join it to
// the login shell, which happens while the operator types. Each run is a fresh process. An
// Xvfb of its own (-noreset, so the server does not reset between clients) is started for
// the run.
#include "app/ShopSetup.h"
#include "data/ShopDatabase.h"
#include "support/Samples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QProcessEnvironment g_env;

double childrenCpuUs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto us = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// Runs a program until it reports its window mapped; false when it never did.
bool runChild(const QString& program, const QStringList& arguments, Samples& samples, long* peakKb)
{
    QProcess process;
    process.setProcessEnvironment(g_env);
    QByteArray line;
    const double childCpuBefore = childrenCpuUs();
    const auto start = Samples::Clock::now();
    process.start(program, arguments);
    while (!line.contains('\n') && process.waitForReadyRead(10000))
        line += process.readAllStandardOutput();
    samples.add(Samples::Clock::now() - start);
    process.waitForFinished(10000);
    // The child's own CPU time, once it has been reaped.
    samples.addCpu(childrenCpuUs() - childCpuBefore);
    if (!line.startsWith("mapped "))
        return false;
    *peakKb = std::max(*peakKb, line.mid(7).trimmed().toLong());
    return true;
}

// One floor run and one till run per iteration, the order swapped every time. The till is
// timed to its login on screen, or (ready) to its login able to take a login: the shop's
// database open and the operators listed.
void startupVsMinimal(benchmark::State& state, bool ready, const std::string& figure)
{
    QTemporaryDir home;
    ShopSetup::openShop(home.path(), true); // the demo shop
    ShopDatabase::close();
    Samples till;
    Samples floor;
    long tillKb = 0;
    long floorKb = 0;
    bool tillFirst = false;
    for (auto _ : state) {
        tillFirst = !tillFirst;
        const auto runTill = [&] {
            QStringList arguments{QStringLiteral("--home"), home.path()};
            if (ready)
                arguments.prepend(QStringLiteral("--ready"));
            const bool mapped = runChild(QStringLiteral(STARTUP_TILL_PROGRAM), arguments, till, &tillKb);
            // The probe ends the program at once, leaving its shop lock behind; a till that was
            // closed leaves none, and the next start would otherwise time a stale-lock check.
            QFile::remove(QDir(home.path()).filePath(QStringLiteral("database/sydb.lock")));
            return mapped;
        };
        const auto runFloor = [&] { return runChild(QStringLiteral(STARTUP_FLOOR_PROGRAM), {}, floor, &floorKb); };
        const bool ok = tillFirst ? (runTill() && runFloor()) : (runFloor() && runTill());
        if (!ok) {
            state.SkipWithError("a window was not mapped");
            return;
        }
    }
    till.report(state);
    state.counters["floor_median_us"] = floor.percentile(0.5);
    state.counters["floor_cpu_median_us"] = floor.cpuPercentile(0.5);
    state.counters["till_rss_mb"] = static_cast<double>(tillKb) / 1024.0;
    state.counters["floor_rss_mb"] = static_cast<double>(floorKb) / 1024.0;
    const double ratio = till.percentile(0.5) / floor.percentile(0.5);
    state.counters["x_minimal"] = ratio;
    Goals::ratioAtMost(figure, ratio, 1.5);
}

void BM_StartupToLoginMapped_vs_minimal(benchmark::State& state)
{
    startupVsMinimal(state, false, "start to login mapped / minimal Qt dialog (medians)");
}

void BM_StartupToLoginReady_vs_minimal(benchmark::State& state)
{
    startupVsMinimal(state, true, "start to login ready (shop open) / minimal Qt dialog (medians)");
}
BENCHMARK(BM_StartupToLoginMapped_vs_minimal)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToLoginReady_vs_minimal)->Iterations(30)->Unit(benchmark::kMillisecond);

// After the login is mapped: loading the rest of the program and joining it to the shell
// (its data modules and the registered windows; the windows themselves are made one per turn
// of the event loop afterwards). It must be done before an operator has typed a password.
void BM_ProgramLoadedAfterLogin(benchmark::State& state)
{
    QTemporaryDir home;
    ShopSetup::openShop(home.path(), true); // the demo shop
    ShopDatabase::close();
    Samples load;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(g_env);
        process.start(QStringLiteral(STARTUP_TILL_PROGRAM), {QStringLiteral("--load"), home.path()});
        process.waitForFinished(20000);
        const QByteArray line = process.readAllStandardOutput();
        if (process.exitCode() != 0 || !line.startsWith("loaded ")) {
            state.SkipWithError("the program part did not load");
            return;
        }
        load.add(std::chrono::microseconds(line.mid(7).trimmed().toLong()));
    }
    load.report(state);
    Goals::millisecondsAtMost("login mapped to program loaded and joined (median)", load.medianMs(), 500);
}
BENCHMARK(BM_ProgramLoadedAfterLogin)->Iterations(15)->Unit(benchmark::kMillisecond);

// An X server of our own for the run; none when Xvfb cannot start (then nothing is measured).
std::unique_ptr<QProcess> startXvfb(const QString& display)
{
    auto xvfb = std::make_unique<QProcess>();
    xvfb->start(QStringLiteral("Xvfb"),
                {display, QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb->waitForStarted(5000))
        return nullptr;
    const QString socket = QStringLiteral("/tmp/.X11-unix/X") + display.mid(1);
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
        QThread::msleep(50);
    return QFile::exists(socket) ? std::move(xvfb) : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString display = QStringLiteral(":%1").arg(90 + (::getpid() % 100));
    const std::unique_ptr<QProcess> xvfb = startXvfb(display);
    if (!xvfb) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start; nothing measured\n");
        return 1;
    }
    g_env = QProcessEnvironment::systemEnvironment();
    g_env.insert(QStringLiteral("DISPLAY"), display);
    g_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xvfb->terminate();
    xvfb->waitForFinished(5000);
    return Goals::report("bench_startup");
}
