#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// Prints "mapped <peak RSS in kB>" once the widget's window is exposed (mapped and drawable),
// then ends the process: what a start-up benchmark times from the outside. Given a control
// as well, it waits until that control is also enabled (a dialog that is on screen but not
// yet ready to be used does not count).
class MappedProbe : public QObject
{
public:
    using QObject::QObject;

    void watch(QWidget* widget, QWidget* mustBeEnabled = nullptr)
    {
        m_control = mustBeEnabled;
        if (mustBeEnabled)
            mustBeEnabled->installEventFilter(this);
        widget->winId(); // makes the native window now, so the filter sees its first exposure
        widget->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed())
            m_exposed = true;
        if ((event->type() == QEvent::Expose || event->type() == QEvent::EnabledChange) && m_exposed &&
            (!m_control || m_control->isEnabled())) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("mapped %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            ::_exit(0); // measured: nothing after this matters
        }
        return false;
    }

private:
    QPointer<QWidget> m_control;
    bool m_exposed = false;
};
