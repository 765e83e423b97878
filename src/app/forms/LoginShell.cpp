/*
 * Keeps the login dialog, builds the main window lazily, and holds the adopted parts, tearing them
 * down in a fixed order.
 */
#include "app/forms/LoginShell.h"

#include "app/forms/LoginUnit.h"
#include "app/forms/MainUnit.h"

LoginShell::LoginShell(const QString& home) : m_home(home), m_login(std::make_unique<TLoginForm>()) {}

LoginShell::~LoginShell()
{
    // Windows go before the data modules they use.
    m_main.reset();
    // The login form goes after the main window, which holds a pointer to it from setLoginForm.
    m_login.reset();
    // Popping from the back destroys the parts last-adopted first, the reverse order of adoption.
    while (!m_parts.empty())
        m_parts.pop_back();
}

TMainForm* LoginShell::mainWindow()
{
    if (!m_main) {
        m_main = std::make_unique<TMainForm>(m_home);
        m_main->setLoginForm(m_login.get());
    }
    return m_main.get();
}

void LoginShell::adopt(std::unique_ptr<ShellPart> part)
{
    m_parts.push_back(std::move(part));
}
