#include "app/forms/AppShell.h"

#include "app/DataModules.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "app/forms/StartupWindows.h"
#include "common/forms/FileChooser.h"
#include "members/forms/MemberWindows.h"
#include "queries/forms/KuCunCXUnit.h"

#include <QTimer>

AppShell::AppShell(const QString& home)
{
    m_modules = std::make_unique<DataModules>();
    FileChooser::setShopFolder(home);
    m_main = std::make_unique<TMainForm>(home);
    m_login = new TLoginForm(m_main.get());
    m_main->setLoginForm(m_login);
    createStartupWindows(m_registry, StartupContext{*m_modules, m_main.get(), m_registry});
    m_main->setRegistry(&m_registry);
    // After login: the birthday reminder and the low-stock query.
    m_main->setLoginChecks(
        MemberWindows::birthdayCheck([this](const QString& name) { return m_registry.object(name); }), {});
    m_main->setLowStockCheck([this] {
        auto* stock = m_registry.get<TKuCunCXForm>(QStringLiteral("TKuCunCXForm"));
        return stock && stock->checkAtLogin();
    });

    // The windows are made while the login dialog waits for the operator, one per turn of
    // the event loop so that typing stays smooth; a lookup makes whatever is left at once.
    auto* maker = new QTimer(m_main.get());
    maker->setInterval(0);
    QObject::connect(maker, &QTimer::timeout, m_main.get(), [this, maker] {
        if (!m_registry.createNext())
            maker->stop();
    });
    QObject::connect(m_login, &TLoginForm::shown, maker, qOverload<>(&QTimer::start));
}

AppShell::~AppShell()
{
    // Windows go before the data modules they use.
    m_main.reset();
    m_modules.reset();
}
