// The till program's own start-up, run by bench_startup: the start-up library retail-pos runs
// (so the same shared libraries load, in the same order), with a probe on the login dialog.
// With --ready first, the probe waits until the login can be used. With --load HOME it instead
// times loading the rest of the program and joining it to a login shell, which the real
// program does once the login is on screen.
#include "app/ProgramLoader.h"
#include "app/ShopProgram.h"
#include "app/ShopSetup.h"
#include "app/StartUp.h"
#include "app/forms/LoginShell.h"
#include "common/LocalSettings.h"
#include "support/MappedProbe.h"

#include <QApplication>
#include <QDir>
#include <chrono>
#include <cstdio>

namespace {

int timeProgramLoad(int argc, char** argv, const QString& home)
{
    QApplication app(argc, argv);
    ShopSetup::openShop(home, false);
    LocalSettings::setFile(QDir(home).filePath(QStringLiteral("retail-pos.ini")));
    LoginShell shell(home);
    const auto start = std::chrono::steady_clock::now();
    ProgramLoader loader({QStringLiteral(RETAIL_PROGRAM_DIR)});
    ShopProgram* program = loader.program();
    if (!program) {
        std::fprintf(stderr, "%s\n", qPrintable(loader.error()));
        return 1;
    }
    program->attach(shell);
    const auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("loaded %.0f\n", us);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--load")
        return timeProgramLoad(argc, argv, QString::fromLocal8Bit(argv[2]));
    // --ready: the probe waits until the login takes a login (its "确定" enabled), not only
    // until it is on screen.
    const bool ready = argc > 1 && QByteArray(argv[1]) == "--ready";
    if (ready) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    return StartUp::run(argc, argv, [ready](QWidget* login) {
        QWidget* confirm = ready ? login->findChild<QWidget*>(QStringLiteral("Button1")) : nullptr;
        (new MappedProbe(login))->watch(login, confirm);
    });
}
