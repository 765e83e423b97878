#pragma once

#include "app/forms/LoginShell.h"

class ProgramWindows;

// The whole program in one piece: the login shell with every window and data module of the
// program joined at once. The till program itself joins them later, from its loaded part,
// once the login dialog is on screen.
class AppShell : public LoginShell
{
public:
    explicit AppShell(const QString& home); // the database connection is already open
};
