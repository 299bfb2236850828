#include "platform/shell/DesktopShell.h"

#include "platform/Replaceable.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {
namespace {

class QtDesktopShell final : public DesktopShell {
public:
    bool openDocument(const QString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

Replaceable<DesktopShell>& slot()
{
    static QtDesktopShell desktop;
    static Replaceable<DesktopShell> slot(desktop);
    return slot;
}

} // namespace

bool openDocument(const QString& path)
{
    return slot().get().openDocument(path);
}

DesktopShell* installDesktopShell(DesktopShell* shell)
{
    return slot().install(shell);
}

} // namespace platform
