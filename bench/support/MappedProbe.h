#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// Prints "mapped <peak RSS in kB>" once the widget's window is exposed (mapped and drawable),
// then ends the process: what a start-up benchmark times from the outside.
class MappedProbe : public QObject
{
public:
    using QObject::QObject;

    void watch(QWidget* widget)
    {
        widget->winId(); // makes the native window now, so the filter sees its first exposure
        widget->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("mapped %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            ::_exit(0); // measured: nothing after this matters
        }
        return false;
    }
};
