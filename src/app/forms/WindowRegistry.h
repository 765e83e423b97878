#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

// Every window (and the few later data modules) of the start-up list, by class name, in
// the order they were created. An empty entry (no window of its own) shows nothing. The main window and the others reach each other through here.
//
// Windows may be registered with the factory that makes them: they are then made in their
// order, one at a time while the login dialog waits for the operator (createNext), and all
// that are left at once as soon as anything looks a window up. So the login shows without
// waiting for some eighty windows, and nobody ever finds a window missing.
class WindowRegistry
{
public:
    void add(const QString& className, QObject* window); // nullptr: an empty entry
    // A window made later by create (nullptr: an empty entry).
    void addPending(const QString& className, std::function<QObject*()> create);
    // Makes the next pending window; false when none is left.
    bool createNext();
    // Runs done once every pending window exists (at once when none is pending).
    void whenComplete(std::function<void()> done);

    bool contains(const QString& className) const;
    QObject* object(const QString& className) const;
    QWidget* window(const QString& className) const;
    template <class T> T* get(const QString& className) const { return qobject_cast<T*>(object(className)); }

    // Non-modal: shown, raised and activated. False for an empty entry.
    bool show(const QString& className) const;
    // Shows, restores from minimized, raises and activates a window: a window the cashier
    // minimized comes back when asked for, with what it holds.
    static void bringToFront(QWidget* window);
    // Modal: a dialog is executed; any other window is shown application-modal. Returns
    // the dialog's result, 0 for an empty entry.
    int exec(const QString& className) const;

    QStringList classNames() const;
    // The windows made so far, in their order; makes none.
    QList<QWidget*> builtWindows() const;
    int builtCount() const;

private:
    struct Entry
    {
        QString className;
        QPointer<QObject> object;
        std::function<QObject*()> create; // set while the window is still to be made
    };
    const Entry* find(const QString& className) const;
    void createAll() const;
    bool createNextEntry() const;
    mutable QList<Entry> m_entries;
    mutable bool m_creating = false;
    mutable bool m_complete = true;
    mutable std::vector<std::function<void()>> m_whenComplete;
};
