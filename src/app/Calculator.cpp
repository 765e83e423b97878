/*
 * Picks the calculator to start: the program set in local settings wins, otherwise the first of
 * four desktop calculators found on the PATH; start() launches it detached, with no arguments.
 */
#include "app/Calculator.h"

#include "common/LocalSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace Calculator {

QString program()
{
    const QString configured = LocalSettings::calculatorProgram();
    if (!configured.isEmpty())
        return configured;
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool start()
{
    const QString path = program();
    return !path.isEmpty() && QProcess::startDetached(path, {});
}

} // namespace Calculator
