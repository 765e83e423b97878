#include "common/forms/WindowSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowSize {

void fitScreen(QWidget* window, const QSize& preferred)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QSize size = preferred;
    if (screen) {
        // The frame and title bar that a window manager adds; a panel is already outside
        // the available area.
        const QSize room = screen->availableGeometry().size() - QSize(10, 40);
        size = size.boundedTo(room);
    }
    window->resize(size);
}

} // namespace WindowSize
