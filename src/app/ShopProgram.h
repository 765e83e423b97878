#pragma once

#include <QString>

class LoginShell;
class QWidget;

// The till program beyond its login, as a loadable part: the data modules and windows, the
// first-run window and the replication pass, with the chart, print, spreadsheet, barcode,
// serial-port and network libraries they bring. The start-up side (the login shell, the
// database opening and the command line) loads it once the login is on screen, or when a
// command needs it.
class ShopProgram
{
public:
    // Builds the data modules and registers every window of the start-up list with the
    // shell; what it builds is adopted by the shell and goes after the shell's windows.
    virtual void attach(LoginShell& shell) = 0;
    // The first-run window of a new shop, before the login.
    virtual void offerFirstRun(QWidget* parent) = 0;
    // One replication pass over the open shop connection: the exit status, and the summary
    // or the reason it failed.
    virtual int sync(QString* summary, QString* error) = 0;

protected:
    ~ShopProgram() = default; // the part owns its one instance
};

// The entry point the loadable part exports, by this name.
#define RETAIL_SHOP_PROGRAM_ENTRY "retailShopProgram"
extern "C" {
using ShopProgramEntry = ShopProgram* (*)();
}
