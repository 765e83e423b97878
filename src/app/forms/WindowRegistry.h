#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// Every window (and the few later data modules) of the start-up list, by class name, in
// the order they were created. An entry whose window is not built yet is empty, and
// showing it does nothing. The main window and the others reach each other through here.
class WindowRegistry
{
public:
    void add(const QString& className, QObject* window); // nullptr: not built yet

    bool contains(const QString& className) const;
    QObject* object(const QString& className) const;
    QWidget* window(const QString& className) const;
    template <class T> T* get(const QString& className) const { return qobject_cast<T*>(object(className)); }

    // Non-modal: shown, raised and activated. False for an empty entry.
    bool show(const QString& className) const;
    // Modal: a dialog is executed; any other window is shown application-modal. Returns
    // the dialog's result, 0 for an empty entry.
    int exec(const QString& className) const;

    QStringList classNames() const;
    int builtCount() const;

private:
    struct Entry
    {
        QString className;
        QPointer<QObject> object;
    };
    const Entry* find(const QString& className) const;
    QList<Entry> m_entries;
};
