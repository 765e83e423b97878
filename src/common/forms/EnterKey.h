#pragma once

#include <functional>

class QEvent;
class QWidget;

// Scanners and card readers end what they type with Enter, and in the program's dialogs
// Enter in a field acts like the dialog's confirm button.
namespace EnterKey {

// True for a key press of either Enter key.
bool isEnterPress(const QEvent* event);

// Runs action when Enter is pressed in widget; the key itself is swallowed. The filter
// lives as long as the widget.
void onEnter(QWidget* widget, std::function<void()> action);

} // namespace EnterKey
