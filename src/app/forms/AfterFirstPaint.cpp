#include "app/forms/AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int longestWaitMs = 1000;

// Watches the window for its first paint and then starts the action on the next turn of
// the event loop, when the painted window has reached the screen.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget* window, QObject* context, std::function<void()> action)
        : QObject(context), m_window(window), m_action(std::move(action))
    {
        window->installEventFilter(this);
        QTimer::singleShot(longestWaitMs, this, &PaintWatch::fire);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &PaintWatch::fire);
        return false;
    }

private:
    void fire()
    {
        if (m_fired)
            return;
        m_fired = true;
        if (m_window)
            m_window->removeEventFilter(this);
        const std::function<void()> action = std::move(m_action);
        deleteLater();
        action();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_action;
    bool m_fired = false;
};

} // namespace

void AfterFirstPaint::run(QWidget* window, QObject* context, std::function<void()> action)
{
    if (window && window->isVisible()) {
        new PaintWatch(window, context, std::move(action));
        return;
    }
    QTimer::singleShot(0, context, std::move(action));
}
