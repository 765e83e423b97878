#include "app/ShopHome.h"
#include "app/ShopSetup.h"
#include "data/DbError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTextStream>
#include <memory>

namespace {

int fail(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
    return 1;
}

// --init and --help need no display, so they run before any window system is touched.
bool isHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--init" || arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (isHeadless(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("retail-pos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RETAIL_VERSION));

    StartOptions options =
        ShopHome::parse(QCoreApplication::arguments(), QString::fromLocal8Bit(qgetenv("RETAIL_HOME")));
    if (!options.error.isEmpty())
        return fail(options.error + QLatin1Char('\n') + ShopHome::usage());
    if (options.help) {
        QTextStream(stdout) << ShopHome::usage();
        return 0;
    }
    if (options.home.isEmpty())
        options.home = ShopHome::defaultHome(QCoreApplication::applicationDirPath());

    try {
        ShopSetup::openShop(options.home, options.demo);
    } catch (const DbError& error) {
        return fail(error.text());
    }
    if (options.init)
        return 0;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("零售管理系统(前台)"));
    window.resize(320, 480);
    window.show();
    return app->exec();
}
