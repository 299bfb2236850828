#pragma once
// A desktop shell for tests: records every document it is asked to open.

#include "platform/shell/DesktopShell.h"

#include <QStringList>

namespace fakes {

class RecordingDesktopShell final : public platform::DesktopShell {
public:
    RecordingDesktopShell() : previous_(platform::installDesktopShell(this)) {}
    ~RecordingDesktopShell() override { platform::installDesktopShell(previous_); }

    QStringList opened;
    bool openDocument(const QString& path) override
    {
        opened.append(path);
        return true;
    }

private:
    platform::DesktopShell* previous_;
};

} // namespace fakes
