#pragma once

#include "app/forms/WindowRegistry.h"

#include <QString>
#include <memory>

class DataModules;
class TLoginForm;
class TMainForm;

// The running program: the data modules, the main window, the login dialog and every
// window of the start-up list, created in that order and living until the end.
class AppShell
{
public:
    explicit AppShell(const QString& home); // the database connection is already open
    ~AppShell();

    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    DataModules& modules() { return *m_modules; }
    TMainForm* mainWindow() const { return m_main.get(); }
    TLoginForm* loginForm() const { return m_login; }
    WindowRegistry& registry() { return m_registry; }

private:
    std::unique_ptr<DataModules> m_modules;
    std::unique_ptr<TMainForm> m_main; // parent of every other window
    TLoginForm* m_login = nullptr;
    WindowRegistry m_registry;
};
