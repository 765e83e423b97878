#pragma once

#include "app/forms/LoginShell.h"

#include <memory>

class DataModules;

// The rest of the program joined to a login shell: the data modules, then every window of
// the start-up list registered with the shell's registry and made one per turn of the event
// loop while the login dialog waits (at once when the dialog is already up), and the
// reminders that follow a login.
class ProgramWindows : public ShellPart
{
public:
    explicit ProgramWindows(LoginShell& shell);
    ~ProgramWindows() override;

    DataModules& modules() { return *m_modules; }

private:
    std::unique_ptr<DataModules> m_modules;
};
