#pragma once
class QWidget;

namespace platform {
// Starts moving `window` with the mouse as if its title bar had been pressed. Uses the window
// manager's move when there is one; otherwise the window follows the pointer until the left button
// is released. Call while the left button is down, on the user-interface thread.
void BeginWindowDrag(QWidget* window);
}
