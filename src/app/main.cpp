#include "app/IntegrityWatch.h"
#include "app/ShopHome.h"
#include "app/ShopSetup.h"
#include "app/forms/AppShell.h"
#include "app/forms/FirstRunDialog.h"
#include "app/forms/MainUnit.h"
#include "common/LocalSettings.h"
#include "common/forms/ChineseUi.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"
#include "network/SyncCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <memory>

namespace {

QString startRefusedText(const QString& reason)
{
    return QStringLiteral("无法打开本店数据库，程序不能启动。\n%1").arg(reason);
}

int fail(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
    return 1;
}

QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The default error handler: a failure no handler caught is shown, and the action that
// raised it stops there.
class ShopApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const DbError& e) {
            MessageBox::error(nullptr, e.text());
        } catch (const std::exception& e) {
            MessageBox::error(nullptr, QString::fromLocal8Bit(e.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The command line is read before any window system is touched: a wrong option, --help,
    // --init and --sync work without a display.
    StartOptions options = ShopHome::parse(rawArguments(argc, argv), QString::fromLocal8Bit(qgetenv("RETAIL_HOME")));
    if (!options.error.isEmpty()) {
        QTextStream(stderr) << options.error << Qt::endl << ShopHome::usage();
        return 2;
    }
    std::unique_ptr<QCoreApplication> app;
    if (ShopHome::isHeadless(options))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<ShopApplication>(argc, argv);
    if (qobject_cast<QApplication*>(app.get()))
        ChineseUi::install(app.get());
    QCoreApplication::setApplicationName(QStringLiteral("retail-pos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RETAIL_VERSION));

    if (options.help) {
        QTextStream(stdout) << ShopHome::usage();
        return 0;
    }
    if (options.version) {
        QTextStream(stdout) << QStringLiteral("retail-pos %1\n").arg(QCoreApplication::applicationVersion());
        return 0;
    }
    if (options.home.isEmpty())
        options.home = ShopHome::defaultHome(QCoreApplication::applicationDirPath());

    QString lockError;
    const std::unique_ptr<QLockFile> lock = ShopSetup::lockShop(options.home, &lockError);
    // A pass beside the running till is what the till's own timer does: --sync goes ahead
    // on the existing database (passes exclude each other).
    const bool syncBesideTill = !lock && options.sync && QFileInfo::exists(ShopDatabase::databasePath(options.home));
    if (!lock && !syncBesideTill) {
        if (!options.init && !options.sync)
            MessageBox::error(nullptr, lockError);
        return fail(lockError);
    }
    try {
        if (syncBesideTill)
            ShopDatabase::open(ShopDatabase::databasePath(options.home), ShopDatabase::OpenMode::ExistingOnly,
                               QStringLiteral("myodbc"));
        else {
            ShopSetup::openShop(options.home, options.demo);
            ShopSetup::removeLeftovers(options.home);
        }
    } catch (const DbError& error) {
        // A cashier starts the program from an icon: the reason must be on screen too.
        const int status = fail(error.text());
        if (!options.init && !options.sync)
            MessageBox::error(nullptr, startRefusedText(error.text()));
        return status;
    }
    if (options.init)
        return 0;

    LocalSettings::setFile(QDir(options.home).filePath(QStringLiteral("retail-pos.ini")));
    if (options.sync) {
        QString summary;
        QString error;
        const int status = SyncCommand::run(Sql::db(), &summary, &error);
        if (status != 0)
            return fail(QStringLiteral("同步失败：%1").arg(error)) * status;
        QTextStream(stdout) << summary << Qt::endl;
        return 0;
    }
    // Windows outlive the main window's closing only until the event loop ends.
    QApplication::setQuitOnLastWindowClosed(false);
    int result = 0;
    try {
        AppShell shell(options.home);
        QObject::connect(shell.mainWindow(), &TMainForm::closed, app.get(), &QCoreApplication::quit,
                         Qt::QueuedConnection);
        shell.mainWindow()->setFirstRun(&FirstRunDialog::offer);
        // After the first login the database is checked in the background; the till is
        // usable meanwhile, and damage is reported as soon as it is found.
        IntegrityWatch integrity;
        const QString databasePath = ShopDatabase::databasePath(options.home);
        QObject::connect(
            shell.mainWindow(), &TMainForm::rightsApplied, &integrity,
            [&integrity, databasePath](const AccessRights&) { integrity.start(databasePath); },
            Qt::SingleShotConnection);
        QObject::connect(&integrity, &IntegrityWatch::damaged, shell.mainWindow(),
                         [&shell](const QString& text) { MessageBox::error(shell.mainWindow(), text); });
        shell.mainWindow()->show();
        result = app->exec();
    } catch (const DbError& error) {
        const int status = fail(error.text());
        MessageBox::error(nullptr, startRefusedText(error.text()));
        return status;
    }
    return result;
}
