#include "app/ShopOpening.h"

#include "app/ShopSetup.h"
#include "common/LocalSettings.h"
#include "common/forms/MessageBox.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

ShopOpening::ShopOpening(StartOptions options) : m_options(std::move(options)) {}

int ShopOpening::fail(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
    return 1;
}

QString ShopOpening::refusedText(const QString& reason)
{
    return QStringLiteral("无法打开本店数据库，程序不能启动。\n%1").arg(reason);
}

bool ShopOpening::refuse(QWidget* parent, const QString& text, const QString& shown)
{
    m_status = fail(text);
    // A cashier starts the program from an icon: the reason must be on screen too.
    if (!m_options.init && !m_options.sync)
        MessageBox::error(parent, shown);
    return false;
}

bool ShopOpening::open(QWidget* parent)
{
    if (m_open)
        return true;
    if (m_status != 0)
        return false;
    const QString home = m_options.home;
    QString lockError;
    m_lock = ShopSetup::lockShop(home, &lockError);
    // A pass beside the running till is what the till's own timer does: --sync goes ahead
    // on the existing database (passes exclude each other).
    const bool syncBesideTill = !m_lock && m_options.sync && QFileInfo::exists(ShopDatabase::databasePath(home));
    if (!m_lock && !syncBesideTill)
        return refuse(parent, lockError, lockError);
    try {
        if (syncBesideTill)
            ShopDatabase::open(ShopDatabase::databasePath(home), ShopDatabase::OpenMode::ExistingOnly,
                               QStringLiteral("myodbc"));
        else {
            ShopSetup::openShop(home, m_options.demo);
            ShopSetup::removeLeftovers(home);
        }
    } catch (const DbError& error) {
        return refuse(parent, error.text(), refusedText(error.text()));
    }
    LocalSettings::setFile(QDir(home).filePath(QStringLiteral("retail-pos.ini")));
    m_open = true;
    return true;
}
