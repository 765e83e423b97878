#include "app/forms/WindowRegistry.h"

#include <QDialog>
#include <QWidget>

void WindowRegistry::add(const QString& className, QObject* window)
{
    for (Entry& e : m_entries) {
        if (e.className == className) {
            e.object = window;
            return;
        }
    }
    m_entries.append({className, window});
}

const WindowRegistry::Entry* WindowRegistry::find(const QString& className) const
{
    for (const Entry& e : m_entries) {
        if (e.className == className)
            return &e;
    }
    return nullptr;
}

bool WindowRegistry::contains(const QString& className) const
{
    return find(className) != nullptr;
}

QObject* WindowRegistry::object(const QString& className) const
{
    const Entry* e = find(className);
    return e ? e->object.data() : nullptr;
}

QWidget* WindowRegistry::window(const QString& className) const
{
    return qobject_cast<QWidget*>(object(className));
}

bool WindowRegistry::show(const QString& className) const
{
    QWidget* w = window(className);
    if (!w)
        return false;
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

int WindowRegistry::exec(const QString& className) const
{
    QWidget* w = window(className);
    if (!w)
        return 0;
    if (auto* dialog = qobject_cast<QDialog*>(w))
        return dialog->exec();
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->raise();
    return 1;
}

QStringList WindowRegistry::classNames() const
{
    QStringList names;
    for (const Entry& e : m_entries)
        names << e.className;
    return names;
}

int WindowRegistry::builtCount() const
{
    int n = 0;
    for (const Entry& e : m_entries) {
        if (e.object)
            ++n;
    }
    return n;
}
