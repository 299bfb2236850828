#pragma once
// The hook on the movie player: every event of the player widget passes through HookWindowProc,
// which swallows right-button presses and the context-menu key so the player shows no menu of its
// own. Everything else reaches the player unchanged. User-interface thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QEvent;

namespace modhook {

// The player widget found by the last search, null when none was found.
extern QPointer<QWidget> FlashPlayerWindow;

// Finds the movie player among the direct children of `window`; null when there is none.
QWidget* findPlayerWindow(const QWidget* window);

// Installs (true) or removes (false) the hook on `window`. Removing when none was installed does
// nothing.
void HookWindow(QWidget* window, bool install);

// True when `event` must not reach the player (a right-button press or the context-menu key).
bool HookWindowProc(QObject* watched, QEvent* event);

} // namespace modhook
