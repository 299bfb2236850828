#pragma once
// A desktop shell for tests: records every document it is asked to open. Like the desktop's, its
// answer to "is there a viewer" comes later, from the event loop.

#include "platform/shell/DesktopShell.h"

#include <QFileInfo>
#include <QStringList>
#include <QTimer>

namespace fakes {

class RecordingDesktopShell final : public platform::DesktopShell {
public:
    RecordingDesktopShell()
        : previous_(platform::installDesktopShell(this))
    {
    }
    ~RecordingDesktopShell() override { platform::installDesktopShell(previous_); }

    QStringList opened;
    // File name suffixes the desktop has a program for, and whether it accepts the requests.
    QStringList viewerSuffixes{QStringLiteral("chm"), QStringLiteral("html")};
    bool accepts = true;

    bool openDocument(const QString& path) override
    {
        opened.append(path);
        return accepts && hasViewerFor(path);
    }
    void askViewerFor(const QString& path, platform::ViewerAnswer answer) override
    {
        QTimer::singleShot(0, [answer = std::move(answer), hasViewer = hasViewerFor(path)] { answer(hasViewer); });
    }

private:
    bool hasViewerFor(const QString& path) const
    {
        return viewerSuffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
    }

    platform::DesktopShell* previous_;
};

} // namespace fakes
