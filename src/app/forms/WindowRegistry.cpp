/*
 * Keeps an ordered list of entries, each holding a class name, a guarded object pointer and, while
 * the object is still to be made, its factory. addPending marks the registry incomplete.
 * createNextEntry makes the first pending entry and hides it; when none is left, it runs the
 * completion callbacks once. Every lookup through find first makes all remaining entries, except
 * while a factory is running, when only the existing ones are seen. classNames and builtWindows
 * read the list without making anything.
 */
#include "app/forms/WindowRegistry.h"

#include <QDialog>
#include <QWidget>

void WindowRegistry::add(const QString& className, QObject* window)
{
    // Re-adding a name keeps its position, replaces its object and drops any pending factory; a
    // new name is appended.
    for (Entry& e : m_entries) {
        if (e.className == className) {
            e.object = window;
            e.create = nullptr;
            return;
        }
    }
    m_entries.append({className, window, nullptr});
}

void WindowRegistry::addPending(const QString& className, std::function<QObject*()> create)
{
    // The entry is placed or reset first, so it keeps its order. An empty create leaves an empty
    // entry and does not mark the registry incomplete.
    add(className, nullptr);
    if (!create)
        return;
    for (Entry& e : m_entries) {
        if (e.className == className)
            e.create = std::move(create);
    }
    m_complete = false;
}

bool WindowRegistry::createNextEntry() const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!m_entries.at(i).create)
            continue;
        // The factory is taken out before the call, so the entry counts as done even if the
        // factory throws.
        const std::function<QObject*()> create = std::move(m_entries[i].create);
        m_entries[i].create = nullptr;
        // A factory looks up the windows made before it; those lookups must not start
        // making the rest.
        m_creating = true;
        QObject* object = nullptr;
        try {
            object = create();
        } catch (...) {
            m_creating = false;
            // The flag is reset before rethrowing, so later lookups can create again; the failed
            // entry stays empty.
            throw;
        }
        m_creating = false;
        if (auto* window = qobject_cast<QWidget*>(object))
            window->hide();
        m_entries[i].object = object;
        return true;
    }
    if (!m_complete) {
        // The flag is set before the callbacks run, so lookups made inside them find nothing
        // pending and do not run the callbacks again.
        m_complete = true;
        const std::vector<std::function<void()>> done = std::move(m_whenComplete);
        m_whenComplete.clear();
        for (const auto& action : done)
            action();
    }
    return false;
}

bool WindowRegistry::createNext()
{
    return createNextEntry();
}

void WindowRegistry::createAll() const
{
    // Makes nothing while a factory runs, so a factory's lookups cannot start making later
    // entries.
    if (m_creating)
        return;
    while (createNextEntry()) {
    }
}

void WindowRegistry::whenComplete(std::function<void()> done)
{
    if (m_complete) {
        done();
        return;
    }
    m_whenComplete.push_back(std::move(done));
}

const WindowRegistry::Entry* WindowRegistry::find(const QString& className) const
{
    createAll();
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
    // Null for an unknown name, an empty entry, or an object destroyed since it was made.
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
    bringToFront(w);
    return true;
}

void WindowRegistry::bringToFront(QWidget* window)
{
    window->show();
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

int WindowRegistry::exec(const QString& className) const
{
    QWidget* w = window(className);
    if (!w)
        return 0;
    if (auto* dialog = qobject_cast<QDialog*>(w))
        return dialog->exec();
    // Returns 1 straight away, without waiting for a window that is not a QDialog.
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

QList<QWidget*> WindowRegistry::builtWindows() const
{
    QList<QWidget*> windows;
    for (const Entry& e : m_entries) {
        if (auto* w = qobject_cast<QWidget*>(e.object.data()))
            windows << w;
    }
    return windows;
}

int WindowRegistry::builtCount() const
{
    // Unlike builtWindows, this makes every pending entry before counting.
    createAll();
    int n = 0;
    for (const Entry& e : m_entries) {
        if (e.object)
            ++n;
    }
    return n;
}
