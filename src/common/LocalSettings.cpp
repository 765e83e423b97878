/*
 * Reads and writes an INI file whose path is held in g_file. Until setFile gives a path, value
 * returns the fallback and setValue does nothing.
 */
#include "common/LocalSettings.h"

#include <QSettings>

namespace {
QString g_file;
}

namespace LocalSettings {

void setFile(const QString& path)
{
    g_file = path;
}

QString file()
{
    return g_file;
}

QVariant value(const QString& key, const QVariant& fallback)
{
    if (g_file.isEmpty())
        return fallback;
    return QSettings(g_file, QSettings::IniFormat).value(key, fallback);
}

void setValue(const QString& key, const QVariant& v)
{
    if (g_file.isEmpty())
        return;
    QSettings settings(g_file, QSettings::IniFormat);
    settings.setValue(key, v);
    settings.sync();
}

QString receiptPrinterDevice()
{
    // The default applies both when no file is set and when the key is absent.
    return value(QStringLiteral("devices/receiptPrinter"), QStringLiteral("/dev/usb/lp0")).toString();
}

QString calculatorProgram()
{
    return value(QStringLiteral("programs/calculator")).toString();
}

} // namespace LocalSettings
