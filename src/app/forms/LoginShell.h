#pragma once

#include "app/forms/WindowRegistry.h"

#include <QString>
#include <memory>
#include <vector>

class TLoginForm;
class TMainForm;

// What lives beside the shell's windows and must outlast them: the data modules the
// windows work on. Parts go right after the windows, in the reverse order of adoption.
class ShellPart
{
public:
    virtual ~ShellPart() = default;
};

// The part of the program a person meets first: the login dialog, the main window and the
// registry through which the main window reaches every other window. It needs no more than
// Qt's core, GUI, widget and SQL libraries, so the login comes up before the rest of the
// program is loaded; the rest registers its windows here when it arrives. The login dialog
// is made at once; the main window when it is first asked for, so the start-up can put the
// login on screen before building it.
class LoginShell
{
public:
    explicit LoginShell(const QString& home); // the database connection is already open
    virtual ~LoginShell();

    LoginShell(const LoginShell&) = delete;
    LoginShell& operator=(const LoginShell&) = delete;

    const QString& home() const { return m_home; }
    TMainForm* mainWindow(); // made on first use
    TLoginForm* loginForm() const { return m_login.get(); }
    WindowRegistry& registry() { return m_registry; }

    void adopt(std::unique_ptr<ShellPart> part);

private:
    QString m_home;
    std::unique_ptr<TLoginForm> m_login;
    std::unique_ptr<TMainForm> m_main; // parent of every other window
    WindowRegistry m_registry;
    std::vector<std::unique_ptr<ShellPart>> m_parts;
};
