#include "app/forms/LoginShell.h"

#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"

LoginShell::LoginShell(const QString& home) : m_home(home)
{
    m_main = std::make_unique<TMainForm>(home);
    m_login = new TLoginForm(m_main.get());
    m_main->setLoginForm(m_login);
}

LoginShell::~LoginShell()
{
    // Windows go before the data modules they use.
    m_main.reset();
    while (!m_parts.empty())
        m_parts.pop_back();
}

void LoginShell::adopt(std::unique_ptr<ShellPart> part)
{
    m_parts.push_back(std::move(part));
}
