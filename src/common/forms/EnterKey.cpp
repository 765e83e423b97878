/*
 * Enter handling goes through an event filter. onEnter attaches a filter object owned by the
 * widget, and it runs the stored action on every Enter key press.
 */
#include "common/forms/EnterKey.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

class EnterFilter : public QObject
{
public:
    EnterFilter(QWidget* widget, std::function<void()> action) : QObject(widget), m_action(std::move(action)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (EnterKey::isEnterPress(event)) {
            m_action();
            // Returning true consumes the press, so neither the widget nor a dialog's default
            // button sees it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

namespace EnterKey {

bool isEnterPress(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Both Return and keypad Enter count. Modifiers are not checked, so Shift+Enter also triggers
    // the action.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void onEnter(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new EnterFilter(widget, std::move(action)));
}

} // namespace EnterKey
