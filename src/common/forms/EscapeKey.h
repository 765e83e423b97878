#pragma once

class QWidget;

// Escape closes a window the way its "关闭" button does. Dialogs do this by themselves;
// plain windows get it here.
namespace EscapeKey {

// An Escape that no control of window took for itself (an open editor, a popup) closes
// window through close(), so that a window that asks before closing still asks.
void closesWindow(QWidget* window);

} // namespace EscapeKey
