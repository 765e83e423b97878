/*
 * Turns retail-pos's raw command line into StartOptions and picks the default shop folder. parse()
 * reads the arguments after the program name, lets Qt's own options and their values through,
 * skips stray words and stops at the first wrong option with an error. isHeadless() then tells
 * whether a window is needed, and defaultHome() avoids the system folders a package owns.
 */
#include "app/ShopHome.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ShopHome {

namespace {

// Qt's own options, which QApplication takes off the command line itself; the ones with a
// value consume the next argument. The command line is read before any QApplication exists.
bool isQtOption(const QString& arg, bool* takesValue)
{
    static const QStringList withValue = {QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
                                          QStringLiteral("qwindowicon"),     QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),      QStringLiteral("session"),
                                          QStringLiteral("display"),         QStringLiteral("geometry"),
                                          QStringLiteral("title"),           QStringLiteral("name")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb")};
    // One or two leading dashes are dropped: --style=fusion gives the name "style" with an inline
    // value, so no further argument is consumed.
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    const bool inlineValue = name.contains(QLatin1Char('='));
    name = name.section(QLatin1Char('='), 0, 0);
    if (withValue.contains(name)) {
        *takesValue = !inlineValue;
        return true;
    }
    *takesValue = false;
    // A flag with '=' attached, such as -reverse=1, is not taken as a Qt option.
    return !inlineValue && flags.contains(name);
}

// Folders that belong to the system, not to a shop: a package installs the program there
// and removes it from there, and root can write to them.
bool isSystemFolder(const QString& folder)
{
    // A relative folder is first made absolute against the current directory.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    static const QStringList roots = {QStringLiteral("/usr"),  QStringLiteral("/opt"),  QStringLiteral("/bin"),
                                      QStringLiteral("/sbin"), QStringLiteral("/lib"),  QStringLiteral("/lib64"),
                                      QStringLiteral("/etc"),  QStringLiteral("/boot"), QStringLiteral("/snap")};
    if (path == QLatin1String("/"))
        return true;
    for (const QString& root : roots) {
        // The '/' suffix keeps /usrdata from matching /usr, while /usr/local/shop matches.
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

StartOptions parse(const QStringList& arguments, const QString& environmentHome)
{
    StartOptions options;
    options.home = environmentHome;
    // Index 0 is the program itself.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // --home takes the next argument whatever it starts with; with none left, it is an error.
        if (arg == QLatin1String("--home")) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--home 需要一个文件夹");
                return options;
            }
            options.home = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--home="))) {
            // mid(7) drops "--home=": --home=/srv/shop gives /srv/shop, and an empty value leaves
            // home empty.
            options.home = arg.mid(7);
        } else if (arg == QLatin1String("--init")) {
            options.init = true;
        } else if (arg == QLatin1String("--sync")) {
            options.sync = true;
        } else if (arg == QLatin1String("--demo")) {
            options.demo = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            options.version = true;
        } else if (!arg.startsWith(QLatin1Char('-'))) {
            continue; // a stray word changes nothing
        } else if (bool takesValue = false; isQtOption(arg, &takesValue)) {
            if (takesValue)
                ++i;
        } else {
            // Parsing stops here, so later options are not read.
            options.error = QStringLiteral("未知的选项：%1").arg(arg);
            return options;
        }
    }
    return options;
}

bool isHeadless(const StartOptions& options)
{
    // A wrong command line needs no display either: its message goes to stderr.
    return options.init || options.sync || options.help || options.version || !options.error.isEmpty();
}

QString defaultHome(const QString& programFolder)
{
    const QFileInfo folder(programFolder);
    // The folder must exist, be writable by this user and lie outside the system folders.
    if (folder.isDir() && folder.isWritable() && !isSystemFolder(programFolder))
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString usage()
{
    // The help text lists only these six options; Qt's own options are not shown.
    return QStringLiteral("用法 / usage: retail-pos [--home 文件夹] [--init] [--demo] [--sync] [--help] [--version]\n"
                          "  --home 文件夹  店铺文件夹(也可用环境变量 RETAIL_HOME)，数据库在其下的 database/sydb.db\n"
                          "                 the shop folder (or RETAIL_HOME); the database is database/sydb.db in it\n"
                          "  --init         创建或升级数据库后退出 / create or upgrade the database, then exit\n"
                          "  --demo         新建数据库时放入一个演示店铺 / a new database gets a demo shop\n"
                          "  --sync         与服务器同步一次后退出(不打开窗口) / one replication pass, then exit\n"
                          "  --help         显示本说明 / show this help\n"
                          "  --version      显示版本 / show the version\n");
}

} // namespace ShopHome
