#pragma once

#include <QSize>

class QWidget;

namespace WindowSize {

// Opens `window` at `preferred`, but never larger than the screen it opens on leaves room
// for (its title bar and a panel), so a 1024 × 768 till shows it whole while a larger
// screen gets the preferred size.
void fitScreen(QWidget* window, const QSize& preferred);

} // namespace WindowSize
