#include "cashier/forms/TillHotKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TillHotKeys::TillHotKeys(QWidget* saleScreen, std::function<void(int key)> handler, QObject* parent)
    : QObject(parent), m_screen(saleScreen), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

TillHotKeys::~TillHotKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TillHotKeys::isHotKey(int key)
{
    return (key >= Qt::Key_F1 && key <= Qt::Key_F9) || key == Qt::Key_F12;
}

bool TillHotKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (!isHotKey(key->key()) || mods != Qt::NoModifier || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    // Only keys typed into the sale screen's own window are its hot keys: in the catalogue
    // F3 is a key like any other, and a dialog of the till gets the key itself.
    if (!m_screen || !m_screen->isVisible() || QApplication::activeModalWidget() ||
        static_cast<QWidget*>(watched)->window() != m_screen->window())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // ours: no shortcut of another window takes it
        return true;
    }
    m_handler(key->key());
    return true;
}
