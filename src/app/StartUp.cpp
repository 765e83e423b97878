#include "app/StartUp.h"

#include "app/FirstRun.h"
#include "app/IntegrityWatch.h"
#include "app/ProgramLoader.h"
#include "app/ShopHome.h"
#include "app/ShopProgram.h"
#include "app/ShopSetup.h"
#include "app/forms/AfterFirstPaint.h"
#include "app/forms/LoginShell.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "common/LocalSettings.h"
#include "common/forms/ChineseUi.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "data/Sql.h"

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

// Joins the rest of the program to the shell once; false (with the reason shown) when it
// cannot be loaded, and the program then ends as after a cancelled login.
class ProgramJoin
{
public:
    ProgramJoin(LoginShell& shell, ProgramLoader& loader) : m_shell(shell), m_loader(loader) {}

    bool join()
    {
        if (m_joined)
            return true;
        ShopProgram* program = loaded();
        if (!program)
            return false;
        program->attach(m_shell);
        m_joined = true;
        return true;
    }

    // The reason is shown once; later attempts fail quietly.
    ShopProgram* loaded()
    {
        if (m_failed)
            return nullptr;
        ShopProgram* program = m_loader.program();
        if (!program) {
            m_failed = true;
            fail(m_loader.error());
            MessageBox::error(m_shell.mainWindow(), m_loader.error());
        }
        return program;
    }

private:
    LoginShell& m_shell;
    ProgramLoader& m_loader;
    bool m_joined = false;
    bool m_failed = false;
};

int runWindows(QCoreApplication& app, const QString& home, ProgramLoader& loader,
               const StartUp::LoginObserver& observeLogin)
{
    // Windows outlive the main window's closing only until the event loop ends.
    QApplication::setQuitOnLastWindowClosed(false);
    LoginShell shell(home);
    ProgramJoin program(shell, loader);
    TLoginForm* login = shell.loginForm();
    // The login is the first thing on screen. The main window and the rest of the program are
    // made as soon as it is painted, while the operator types; a login faster than that waits
    // for them.
    QObject::connect(login, &TLoginForm::shown, login, [login, &program] {
        AfterFirstPaint::run(login, login, [login, &program] {
            if (!program.join())
                login->reject();
        });
    });
    if (observeLogin)
        observeLogin(login);
    // A new shop's first-run window comes before the login; it belongs to the rest of the
    // program, so only a new shop loads that before the login.
    if (FirstRun::isNeeded()) {
        if (ShopProgram* loaded = program.loaded())
            loaded->offerFirstRun(shell.mainWindow());
    }
    std::optional<QString> name = login->ask();
    if (name && !program.join())
        name.reset();

    TMainForm* main = shell.mainWindow();
    QObject::connect(main, &TMainForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!name) {
        // A cancelled login ends the program the way closing the main window does.
        main->close();
        return 0;
    }
    // After the first login the database is checked in the background; the till is
    // usable meanwhile, and damage is reported as soon as it is found.
    IntegrityWatch integrity;
    const QString databasePath = ShopDatabase::databasePath(home);
    QObject::connect(
        main, &TMainForm::rightsApplied, &integrity,
        [&integrity, databasePath](const AccessRights&) { integrity.start(databasePath); },
        Qt::SingleShotConnection);
    QObject::connect(&integrity, &IntegrityWatch::damaged, main,
                     [main](const QString& text) { MessageBox::error(main, text); });
    // The login was answered before the main window came up; showing it goes on from there
    // (labels, rights, the sale screen).
    main->setLoginPrompt([name] { return name; });
    main->show();
    return app.exec();
}

} // namespace

int StartUp::run(int argc, char** argv, const LoginObserver& observeLogin)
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
    ProgramLoader loader(ProgramLoader::defaultFolders(QCoreApplication::applicationDirPath()));
    if (options.sync) {
        ShopProgram* program = loader.program();
        if (!program)
            return fail(loader.error());
        QString summary;
        QString error;
        const int status = program->sync(&summary, &error);
        if (status != 0)
            return fail(QStringLiteral("同步失败：%1").arg(error)) * status;
        QTextStream(stdout) << summary << Qt::endl;
        return 0;
    }
    try {
        return runWindows(*app, options.home, loader, observeLogin);
    } catch (const DbError& error) {
        const int status = fail(error.text());
        MessageBox::error(nullptr, startRefusedText(error.text()));
        return status;
    }
}
