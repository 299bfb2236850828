#pragma once
// Opening a document with the desktop's viewer for its type. User-interface thread only.

#include <QString>

namespace platform {

class DesktopShell {
public:
    virtual ~DesktopShell() = default;
    // Asks the desktop to open the local file `path`; true when the desktop accepted the request.
    virtual bool openDocument(const QString& path) = 0;
    // True when the desktop has a program for files of the type of `path` (asks xdg-mime, waiting
    // at most a few seconds).
    virtual bool hasViewerFor(const QString& path) = 0;
};

bool openDocument(const QString& path);
bool hasViewerFor(const QString& path);
// Installs the implementation (not owned; nullptr restores the desktop's). Returns the previous one.
DesktopShell* installDesktopShell(DesktopShell* shell);

} // namespace platform
