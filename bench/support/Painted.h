#pragma once

#include <QApplication>
#include <QWidget>

// Shows a window and lets it paint (offscreen): what a person waits for after a click.
inline void showAndPaint(QWidget& window)
{
    window.show();
    QApplication::processEvents();
}
