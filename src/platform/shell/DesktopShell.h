#pragma once
// Opening a document with the desktop's viewer for its type. User-interface thread only.

#include <QString>

#include <functional>

namespace platform {

// Runs once, on the user-interface thread, with the desktop's answer.
using ViewerAnswer = std::function<void(bool hasViewer)>;

class DesktopShell {
public:
    virtual ~DesktopShell() = default;
    // Asks the desktop to open the local file `path`; true when the desktop accepted the request.
    virtual bool openDocument(const QString& path) = 0;
    // Asks whether the desktop has a program for files of the type of `path` without waiting for
    // the answer: the desktop is asked in a child process (xdg-mime, given a few seconds), and
    // `answer` runs later from the event loop, never inside this call.
    virtual void askViewerFor(const QString& path, ViewerAnswer answer) = 0;
};

bool openDocument(const QString& path);
void askViewerFor(const QString& path, ViewerAnswer answer);
// Installs the implementation (not owned; nullptr restores the desktop's). Returns the previous one.
DesktopShell* installDesktopShell(DesktopShell* shell);

} // namespace platform
