#include "app/forms/AppShell.h"

#include "app/DataModules.h"
#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"
#include "app/forms/StartupWindows.h"
#include "members/forms/MemberWindows.h"
#include "queries/forms/KuCunCXUnit.h"

AppShell::AppShell(const QString& home)
{
    m_modules = std::make_unique<DataModules>();
    m_main = std::make_unique<TMainForm>(home);
    m_login = new TLoginForm(m_main.get());
    m_main->setLoginForm(m_login);
    createStartupWindows(m_registry, StartupContext{*m_modules, m_main.get(), m_registry});
    m_main->setRegistry(&m_registry);
    // After login: the birthday reminder and the low-stock query.
    m_main->setLoginChecks(
        MemberWindows::birthdayCheck([this](const QString& name) { return m_registry.object(name); }), {});
    if (auto* stock = m_registry.get<TKuCunCXForm>(QStringLiteral("TKuCunCXForm")))
        m_main->setLowStockCheck([stock] { return stock->checkAtLogin(); });
}

AppShell::~AppShell()
{
    // Windows go before the data modules they use.
    m_main.reset();
    m_modules.reset();
}
