#pragma once
// The user's hands and eyes on one X display: finds windows by title, moves the pointer and clicks,
// presses keys (xdotool, through the XTEST extension, so the program sees real input) and takes
// screenshots of the whole screen (ImageMagick's import).

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

namespace e2e {

class Desktop {
public:
    explicit Desktop(const QString& display);

    // Ids of the mapped windows whose title matches the regular expression `title`.
    QStringList windows(const QString& title) const;
    // The first such window once one is there, or the empty text after `timeoutMs`.
    QString waitForWindow(const QString& title, int timeoutMs) const;
    bool waitForNoWindow(const QString& title, int timeoutMs) const;
    // Screen rectangle of a window (empty when it is gone).
    QRect geometry(const QString& window) const;
    // The titles of all mapped windows, for failure messages.
    QStringList windowTitles() const;

    // Moves the pointer to (x, y) inside `window` and presses and releases the left button.
    bool click(const QString& window, int x, int y) const;
    bool doubleClick(const QString& window, int x, int y) const;
    // Gives `window` the keyboard focus.
    bool focus(const QString& window) const;
    // Asks the window manager to make `window` the active one (false without a window manager).
    bool activate(const QString& window) const;
    // Minimises (iconifies) `window`; it is no longer mapped afterwards.
    bool minimise(const QString& window) const;
    // The id of the window the window manager has made the active one; empty when none.
    QString activeWindow() const;
    // Presses keys in xdotool's names ("Return", "Down", "9") in the focused window.
    bool key(const QStringList& keys) const;

    QImage screenshot() const;

private:
    bool xdotool(const QStringList& arguments) const;

    QProcessEnvironment environment_;
};

} // namespace e2e
