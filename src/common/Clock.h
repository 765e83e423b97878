#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "now" for the whole program: receipt and slip numbers, promotion
// days, birthdays, exit copies and history times all ask here, so a test can pin time.
class Clock
{
public:
    static QDateTime now();
    static QDate today();

    // Pins the clock to a fixed moment (tests); an invalid value returns to the system clock.
    static void set(const QDateTime& fixed);
    static void reset();
};
