#pragma once
class QWidget;

namespace platform {
// Moves `window` with the mouse as if its title bar had been pressed, and returns when the user
// releases the mouse. Uses the window manager's move when there is one (and asks the X server when
// the button is up); otherwise the window follows the pointer until any button is released, the
// program loses the focus or Escape is pressed (which puts the window back). Window events run
// meanwhile. Call while the left button is down, on the user-interface thread.
void BeginWindowDrag(QWidget* window);
}
