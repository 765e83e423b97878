/*
 * Drives a serial customer display from settings read once. readSettings combines database
 * parameter 15 with the local ini file. follow connects the till's signals to a refresh that
 * chooses the welcome, line or payment screen. show builds the screen bytes and skips a repeat,
 * and send opens the port on first use and again after any failure. Problems are logged only the
 * first time, and a failed port is dropped so the next screen tries to open it again.
 */
#include "cashier/CustomerDisplay.h"

#include "cashier/Till.h"
#include "common/LocalSettings.h"
#include "common/TextFormat.h"
#include "data/Parameters.h"

#include <QDebug>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

CustomerDisplay::Settings CustomerDisplay::readSettings(const QSqlDatabase& db)
{
    Settings s;
    try {
        // Only the exact text of Parameters::yes() switches the display on; any other value leaves
        // it off.
        s.enabled = Parameters::value(15, 1, db).toString() == Parameters::yes();
        const QString port = Parameters::value(15, 2, db).toString().trimmed();
        // A blank port in the database keeps the default "com1".
        if (!port.isEmpty())
            s.port = port;
    } catch (const std::exception& e) {
        // An unreadable setting leaves the display off; the sale goes on.
        qWarning() << "customer display setting unreadable:" << e.what();
        // Only the switch is cleared. The ini lines below still set the port, command set, speed
        // and welcome text, but the ini cannot switch the display on.
        s.enabled = false;
    }
    // Each ini lookup passes the current value as its fallback, so a key missing from the ini
    // keeps the database or default value.
    s.port = LocalSettings::value(QStringLiteral("devices/customerDisplay"), s.port).toString();
    // The name goes through fromName, so an unknown command-set name in the ini gives ESC/POS.
    s.commands = DisplayCommands::fromName(
        LocalSettings::value(QStringLiteral("devices/customerDisplayCommands"), DisplayCommands::name(s.commands))
            .toString());
    s.baudRate = LocalSettings::value(QStringLiteral("devices/customerDisplayBaud"), s.baudRate).toInt();
    s.welcome = LocalSettings::value(QStringLiteral("devices/customerDisplayWelcome"), s.welcome).toString();
    return s;
}

QString CustomerDisplay::devicePath(const QString& port)
{
    const QString name = port.trimmed();
    // Only text starting with "com" is mapped, in any letter case, so "COM2" works too. Anything
    // else is returned trimmed, as a device path.
    if (!name.startsWith(QStringLiteral("com"), Qt::CaseInsensitive))
        return name;
    bool ok = false;
    // The number after the prefix, e.g. "com3" gives 3. Text such as "com0" or "comx" is returned
    // as typed.
    const int number = name.mid(3).toInt(&ok);
    if (!ok || number < 1)
        return name;
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    // Sorting the system paths gives a fixed numbering. For example, with /dev/ttyUSB0 and
    // /dev/ttyS0 present, the sort puts /dev/ttyS0 first, so "com2" maps to /dev/ttyUSB0.
    std::sort(devices.begin(), devices.end());
    if (number <= devices.size())
        return devices.at(number - 1);
    // When fewer devices are listed than the number asks for, the conventional name counted from
    // zero is used, e.g. "com3" becomes /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

CustomerDisplay::CustomerDisplay(Settings settings, QObject* parent) : QObject(parent), m_settings(std::move(settings))
{
}

CustomerDisplay::~CustomerDisplay() = default;

void CustomerDisplay::note(const QString& problem)
{
    // Only the first problem of each display object is logged; later failures pass silently.
    if (m_noted)
        return;
    m_noted = true;
    qWarning().noquote() << QStringLiteral("顾显：") + problem;
}

void CustomerDisplay::send(const QByteArray& bytes)
{
    // A disabled display sends nothing. show still records the screen, so the state stays in step.
    if (!m_settings.enabled)
        return;
    if (!m_port || !m_port->isOpen()) {
        // A fresh port object is made for each opening, so a port dropped after an error is tried
        // again on the next screen.
        m_port = std::make_unique<QSerialPort>();
        m_port->setPortName(devicePath(m_settings.port));
        m_port->setBaudRate(m_settings.baudRate);
        if (!m_port->open(QIODevice::WriteOnly)) {
            note(m_port->portName() + QStringLiteral("：") + m_port->errorString());
            m_port.reset();
            return;
        }
        // The reset command goes out once per opening, ahead of the first screen.
        m_port->write(DisplayCommands::initialise(m_settings.commands));
    }
    // Written as far as the port takes it now; the rest leaves from the event loop.
    if (m_port->write(bytes) < 0) {
        note(m_port->errorString());
        // Dropping the port makes the next send reopen it, rather than writing to a broken device.
        m_port.reset();
        return;
    }
    // Pushes what the device takes now without waiting; the sale is not held up by a slow display.
    m_port->flush();
}

void CustomerDisplay::show(Showing what, const QString& first, const QString& second)
{
    const QByteArray bytes = DisplayCommands::screen(m_settings.commands, first, second);
    // The kind of screen is recorded even when the bytes repeat, so follow's check always sees the
    // latest kind.
    m_showing = what;
    // An identical screen is not sent again, so a refresh that changes nothing writes nothing to
    // the port.
    if (bytes == m_shown)
        return;
    m_shown = bytes;
    send(bytes);
}

void CustomerDisplay::showWelcome()
{
    show(Showing::Welcome, m_settings.welcome, QString());
}

void CustomerDisplay::showLine(const QString& name, double amount, double total)
{
    show(Showing::Line, DisplayCommands::spread(name, TextFormat::amountText(amount)),
         DisplayCommands::spread(QStringLiteral("合计"), TextFormat::amountText(total)));
}

void CustomerDisplay::showPayment(double tendered, double change)
{
    show(Showing::Payment, DisplayCommands::spread(QStringLiteral("收款"), TextFormat::amountText(tendered)),
         DisplayCommands::spread(QStringLiteral("找零"), TextFormat::amountText(change)));
}

void CustomerDisplay::follow(Till* till)
{
    const auto refresh = [this, till] {
        // A settled till wins over everything else: the tendered amount and change are shown.
        if (till->isSettled()) {
            showPayment(till->lastTendered(), till->lastChange());
            return;
        }
        const QVector<BasketLine>& lines = till->lines();
        if (!lines.isEmpty()) {
            showLine(lines.last().name, lines.last().amount, till->saleTotal());
        } else if (m_showing != Showing::Payment) {
            showWelcome();
        }
    };
    // Both till signals run the same refresh, which picks the screen from the till's state, not
    // from the signal.
    connect(till, &Till::changed, this, refresh);
    connect(till, &Till::activity, this, refresh);
    // The display starts on the welcome screen before the till signals anything.
    showWelcome();
}
