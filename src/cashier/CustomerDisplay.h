#pragma once

#include "cashier/DisplayCommands.h"

#include <QObject>
#include <QSqlDatabase>
#include <memory>

class QSerialPort;
class Till;

// The customer pole display on a serial port: a welcome text when idle, the line just rung
// up with the total, and at settlement what was tendered and the change. A display that is
// missing or fails never slows or stops a sale: every failure is swallowed, noted once.
class CustomerDisplay : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        bool enabled = false;
        QString port = QStringLiteral("com1"); // "com1" … "com4" or a device path
        DisplayCommands::Set commands = DisplayCommands::Set::EscPos;
        qint32 baudRate = 9600;
        QString welcome = QStringLiteral("欢迎光临");
    };
    // Parameter 15 switches it on ("启用顾显") and names the port; the port, the command set,
    // the speed and the welcome text of <home>/retail-pos.ini ([devices]) take precedence.
    static Settings readSettings(const QSqlDatabase& db);
    // "com1" … "com4" stand for the first serial devices of this computer; a path stays as it is.
    static QString devicePath(const QString& port);

    explicit CustomerDisplay(Settings settings, QObject* parent = nullptr);
    ~CustomerDisplay() override;

    bool isEnabled() const { return m_settings.enabled; }

    void showWelcome();
    void showLine(const QString& name, double amount, double total);
    void showPayment(double tendered, double change);

    // The screens follow the till: each line rung up, the settlement, and the welcome once
    // a basket is cleared. The change stays on show until the next line.
    void follow(Till* till);

private:
    enum class Showing { Nothing, Welcome, Line, Payment };
    void show(Showing what, const QString& first, const QString& second);
    void send(const QByteArray& bytes);
    void note(const QString& problem);

    Settings m_settings;
    std::unique_ptr<QSerialPort> m_port;
    Showing m_showing = Showing::Nothing;
    QByteArray m_shown; // the last screen, not sent again
    bool m_noted = false;
};
