#pragma once
// Desktop notices through the session bus's org.freedesktop.Notifications service. The call is sent
// without waiting for an answer, so a slow or missing service never holds the window; with no
// session bus, or no such service on it, nothing is shown and nothing is reported.
// User-interface thread.

#include <QString>

namespace platform::notify {

// Sends a notice with `summary` and `body` (plain text, lines separated by "\n" or CR LF). False
// when no session bus could be reached, so nothing was sent.
bool notifyDesktop(const QString& summary, const QString& body);

} // namespace platform::notify
