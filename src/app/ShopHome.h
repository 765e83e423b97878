#pragma once

#include <QString>
#include <QStringList>

// The command line of retail-pos and the shop folder it selects.
struct StartOptions
{
    QString home;      // --home DIR, else RETAIL_HOME, else resolved by ShopHome::defaultHome()
    bool init = false; // --init: create or migrate the database, then exit
    bool demo = false; // --demo: a new database gets the demo shop
    bool sync = false; // --sync: one replication pass without a display, then exit
    bool help = false;
    bool version = false; // --version
    QString error;        // a message for stderr when the command line is wrong
};

namespace ShopHome {

// Reads the raw command line (before QApplication exists); Qt's own options are passed over.
StartOptions parse(const QStringList& arguments, const QString& environmentHome);

// The options that need no display: --init, --sync, --help, --version, or a wrong command line.
bool isHeadless(const StartOptions& options);

// The program's folder when it is writable and not a system folder (/usr, /opt, /bin, ...),
// otherwise the per-user data folder.
QString defaultHome(const QString& programFolder);

QString usage();

} // namespace ShopHome
