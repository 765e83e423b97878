// Start-up: from process start to the login dialog mapped on a real X server, with the data
// modules, the main window and every window of the start-up list created. Beside it, a minimal
// Qt program that maps one dialog, measured the same way in the same run: the goal is the till
// program within 1.5 times that floor. Each run is a fresh process (this program again, in a
// child mode). An Xvfb of its own (-noreset, so the server does not reset between clients) is
// started for the run.
#include "app/ShopSetup.h"
#include "app/forms/AppShell.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "common/LocalSettings.h"
#include "data/ShopDatabase.h"
#include "support/Samples.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString g_program;
QProcessEnvironment g_env;
double g_floorMedianUs = 0;

// Reports once the widget's window is exposed (mapped and drawable), then ends the process.
class MappedProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("mapped %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            ::_exit(0); // measured: nothing after this matters
        }
        return false;
    }
};

void watchWhenShown(QWidget* widget, MappedProbe* probe)
{
    widget->winId(); // makes the native window now, so the filter sees its first exposure
    widget->windowHandle()->installEventFilter(probe);
}

int tillChild(int argc, char** argv, const QString& home)
{
    QApplication app(argc, argv);
    ShopSetup::openShop(home, false);
    LocalSettings::setFile(QDir(home).filePath(QStringLiteral("retail-pos.ini")));
    AppShell shell(home);
    MappedProbe probe;
    watchWhenShown(shell.loginForm(), &probe);
    shell.mainWindow()->show();
    return app.exec();
}

int minimalChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("操作员登录")));
    MappedProbe probe;
    watchWhenShown(&dialog, &probe);
    dialog.show();
    return app.exec();
}

// Runs the child until it reports; false when it never did.
bool runChild(const QStringList& arguments, Samples& samples, long* peakKb)
{
    QProcess process;
    process.setProcessEnvironment(g_env);
    QByteArray line;
    timed(samples, [&] {
        process.start(g_program, arguments);
        while (!line.contains('\n') && process.waitForReadyRead(10000))
            line += process.readAllStandardOutput();
    });
    process.waitForFinished(10000);
    if (!line.startsWith("mapped "))
        return false;
    *peakKb = std::max(*peakKb, line.mid(7).trimmed().toLong());
    return true;
}

void BM_MinimalDialogMapped(benchmark::State& state)
{
    Samples samples;
    long peakKb = 0;
    for (auto _ : state) {
        if (!runChild({QStringLiteral("--minimal")}, samples, &peakKb)) {
            state.SkipWithError("the minimal dialog was not mapped");
            break;
        }
    }
    samples.report(state);
    g_floorMedianUs = samples.percentile(0.5);
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_MinimalDialogMapped)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_StartupToLoginMapped(benchmark::State& state)
{
    QTemporaryDir home;
    ShopSetup::openShop(home.path(), true); // the demo shop
    ShopDatabase::close();
    Samples samples;
    long peakKb = 0;
    for (auto _ : state) {
        if (!runChild({QStringLiteral("--till"), home.path()}, samples, &peakKb)) {
            state.SkipWithError("the login dialog was not mapped");
            break;
        }
    }
    samples.report(state);
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
    if (g_floorMedianUs > 0)
        state.counters["x_minimal"] = samples.percentile(0.5) / g_floorMedianUs; // goal <= 1.5
}
BENCHMARK(BM_StartupToLoginMapped)->Iterations(40)->Unit(benchmark::kMillisecond);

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
    if (argc == 3 && QByteArray(argv[1]) == "--till")
        return tillChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && QByteArray(argv[1]) == "--minimal")
        return minimalChild(argc, argv);

    QCoreApplication app(argc, argv);
    g_program = QCoreApplication::applicationFilePath();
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
    return 0;
}
