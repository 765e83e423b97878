/*
 * Builds a login shell with every program window joined during construction.
 */
#include "app/forms/AppShell.h"

#include "app/forms/ProgramWindows.h"

AppShell::AppShell(const QString& home) : LoginShell(home)
{
    adopt(std::make_unique<ProgramWindows>(*this));
}
