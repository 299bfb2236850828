#pragma once
// A desktop shell for tests: records every document it is asked to open.

#include "platform/shell/DesktopShell.h"

#include <QFileInfo>
#include <QStringList>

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
    bool hasViewerFor(const QString& path) override
    {
        return viewerSuffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
    }

private:
    platform::DesktopShell* previous_;
};

} // namespace fakes
