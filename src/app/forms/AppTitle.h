#pragma once

#include <QCoreApplication>
#include <QString>

// The program's name as the windows show it.
namespace AppTitle {

inline QString title()
{
    return QStringLiteral("零售管理系统");
}

// The application's title: the name followed by "(前台)"; the main window's caption.
inline QString applicationTitle()
{
    return title() + QStringLiteral("(前台)");
}

inline QString version()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("0.1.0") : v;
}

} // namespace AppTitle
