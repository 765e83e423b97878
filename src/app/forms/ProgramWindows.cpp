#include "app/forms/ProgramWindows.h"

#include "app/DataModules.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "app/forms/StartupWindows.h"
#include "common/forms/FileChooser.h"
#include "members/forms/MemberWindows.h"
#include "queries/forms/KuCunCXUnit.h"

#include <QTimer>

ProgramWindows::ProgramWindows(LoginShell& shell) : m_modules(std::make_unique<DataModules>())
{
    FileChooser::setShopFolder(shell.home());
    TMainForm* main = shell.mainWindow();
    WindowRegistry& registry = shell.registry();
    createStartupWindows(registry, StartupContext{*m_modules, main, registry});
    main->setRegistry(&registry);
    // After login: the birthday reminder and the low-stock query.
    main->setLoginChecks(
        MemberWindows::birthdayCheck([&registry](const QString& name) { return registry.object(name); }), {});
    main->setLowStockCheck([&registry] {
        auto* stock = registry.get<TKuCunCXForm>(QStringLiteral("TKuCunCXForm"));
        return stock && stock->checkAtLogin();
    });

    // The windows are made while the login dialog waits for the operator, one per turn of
    // the event loop so that typing stays smooth; a lookup makes whatever is left at once.
    auto* maker = new QTimer(main);
    maker->setInterval(0);
    QObject::connect(maker, &QTimer::timeout, main, [&registry, maker] {
        if (!registry.createNext())
            maker->stop();
    });
    if (shell.loginForm()->isVisible())
        maker->start();
    else
        QObject::connect(shell.loginForm(), &TLoginForm::shown, maker, qOverload<>(&QTimer::start));
}

ProgramWindows::~ProgramWindows() = default;
