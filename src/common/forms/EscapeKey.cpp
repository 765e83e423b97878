#include "common/forms/EscapeKey.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {

// Watches the window itself: a key press reaches it only when the control with the focus
// left it unhandled.
class EscapeCloser : public QObject
{
public:
    explicit EscapeCloser(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("escapeCloser"); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            m_window->close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
};

} // namespace

namespace EscapeKey {

void closesWindow(QWidget* window)
{
    if (window && !window->findChild<QObject*>(EscapeCloser::name(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new EscapeCloser(window));
}

} // namespace EscapeKey
