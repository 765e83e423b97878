#include "app/StartUp.h"

#include "app/FirstRun.h"
#include "app/IntegrityWatch.h"
#include "app/ProgramLoader.h"
#include "app/ShopHome.h"
#include "app/ShopOpening.h"
#include "app/ShopProgram.h"
#include "app/forms/AfterFirstPaint.h"
#include "app/forms/LoginShell.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "common/forms/ChineseUi.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <memory>
#include <utility>

namespace {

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
            ShopOpening::fail(m_loader.error());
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

int runWindows(QCoreApplication& app, ShopOpening& shop, const QString& home, ProgramLoader& loader,
               const StartUp::LoginObserver& observeLogin)
{
    // Windows outlive the main window's closing only until the event loop ends.
    QApplication::setQuitOnLastWindowClosed(false);
    LoginShell shell(home);
    ProgramJoin program(shell, loader);
    TLoginForm* login = shell.loginForm();
    bool firstRunWanted = false;
    // The login is the first thing on screen. Once it is painted the shop is opened (a new
    // shop was opened before it) and the login filled; then the main window and the rest of
    // the program are made while the operator types. A login faster than that waits for them.
    QObject::connect(login, &TLoginForm::shown, login, [login, &program, &shop, &firstRunWanted] {
        AfterFirstPaint::run(login, login, [login, &program, &shop, &firstRunWanted] {
            if (!shop.isOpen()) {
                if (!shop.open(login)) {
                    login->reject();
                    return;
                }
                if (FirstRun::isNeeded()) {
                    firstRunWanted = true;
                    login->reject();
                    return;
                }
                login->setShopOpen(true);
                login->repaint(); // the filled list is seen before the program loads
            }
            if (!program.join())
                login->reject();
        });
    });
    if (observeLogin)
        observeLogin(login);
    std::optional<QString> name;
    for (;;) {
        // A new shop's first-run window comes before the login; it belongs to the rest of the
        // program, so only a new shop loads that before the login.
        if (shop.isOpen() && FirstRun::isNeeded()) {
            if (ShopProgram* loaded = program.loaded())
                loaded->offerFirstRun(shell.mainWindow());
        }
        login->setShopOpen(shop.isOpen());
        name = login->ask();
        // Refused, or cancelled before the shop was opened: there is nothing to copy.
        if (!shop.isOpen())
            return shop.status();
        if (!std::exchange(firstRunWanted, false))
            break;
    }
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

    // A new shop is made (and offered its first-run window) before the login appears; an
    // existing one is opened once the login is on screen.
    ShopOpening shop(options);
    const bool openFirst = options.init || options.sync || !QFileInfo::exists(ShopDatabase::databasePath(options.home));
    if (openFirst && !shop.open())
        return shop.status();
    if (options.init)
        return 0;

    ProgramLoader loader(ProgramLoader::defaultFolders(QCoreApplication::applicationDirPath()));
    if (options.sync) {
        ShopProgram* program = loader.program();
        if (!program)
            return ShopOpening::fail(loader.error());
        QString summary;
        QString error;
        const int status = program->sync(&summary, &error);
        if (status != 0)
            return ShopOpening::fail(QStringLiteral("同步失败：%1").arg(error)) * status;
        QTextStream(stdout) << summary << Qt::endl;
        return 0;
    }
    try {
        return runWindows(*app, shop, options.home, loader, observeLogin);
    } catch (const DbError& error) {
        const int status = ShopOpening::fail(error.text());
        MessageBox::error(nullptr, ShopOpening::refusedText(error.text()));
        return status;
    }
}
