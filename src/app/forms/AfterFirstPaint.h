#pragma once

#include <functional>

class QObject;
class QWidget;

// Runs an action once a window has been painted, so what a person waits for is on screen
// before slower work starts. A window that is not shown, or that is not painted within a
// second, does not hold the action back longer than that. The action is dropped if context
// goes first.
namespace AfterFirstPaint {

void run(QWidget* window, QObject* context, std::function<void()> action);

} // namespace AfterFirstPaint
