// Start-up: from process start to the login dialog shown, with the data modules, the main
// window and every window of the start-up list that exists created. Each run is a fresh
// process (this program again, in child mode) doing what retail-pos does at start.
#include "app/ShopSetup.h"
#include "app/forms/AppShell.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "common/LocalSettings.h"
#include "data/ShopDatabase.h"
#include "support/Samples.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString g_program;

int child(int argc, char** argv, const QString& home)
{
    QApplication app(argc, argv);
    ShopSetup::openShop(home, false);
    LocalSettings::setFile(QDir(home).filePath(QStringLiteral("retail-pos.ini")));
    AppShell shell(home);
    QObject::connect(shell.loginForm(), &TLoginForm::shown, [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("shown %ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        ::_exit(0); // measured: nothing after this matters
    });
    shell.mainWindow()->show();
    return app.exec();
}

void BM_StartupToLogin(benchmark::State& state)
{
    QTemporaryDir home;
    ShopSetup::openShop(home.path(), true); // the demo shop
    ShopDatabase::close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    Samples samples;
    long peakKb = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        QByteArray line;
        timed(samples, [&] {
            process.start(g_program, {QStringLiteral("--child"), home.path()});
            while (!line.contains('\n') && process.waitForReadyRead(10000))
                line += process.readAllStandardOutput();
        });
        process.waitForFinished(10000);
        if (!line.startsWith("shown ")) {
            state.SkipWithError("the login dialog was not shown");
            break;
        }
        peakKb = std::max(peakKb, line.mid(6).trimmed().toLong());
    }
    samples.report(state);
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_StartupToLogin)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    g_program = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
