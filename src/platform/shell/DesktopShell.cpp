#include "platform/shell/DesktopShell.h"

#include "platform/Replaceable.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace platform {
namespace {

class QtDesktopShell final : public DesktopShell {
public:
    bool openDocument(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

    bool hasViewerFor(const QString& path) override
    {
        const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        if (type.isEmpty() || type == QLatin1String("application/octet-stream"))
            return false;
        // The desktop's default application for the type; none answers with an empty line.
        QProcess query;
        query.setProgram(QStringLiteral("xdg-mime"));
        query.setArguments({QStringLiteral("query"), QStringLiteral("default"), type});
        query.setStandardInputFile(QProcess::nullDevice());
        query.start();
        if (!query.waitForFinished(kQueryMilliseconds)) {
            query.kill();
            query.waitForFinished(kQueryMilliseconds);
            return false;
        }
        return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
            && !query.readAllStandardOutput().trimmed().isEmpty();
    }

private:
    static constexpr int kQueryMilliseconds = 3000;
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

bool hasViewerFor(const QString& path)
{
    return slot().get().hasViewerFor(path);
}

DesktopShell* installDesktopShell(DesktopShell* shell)
{
    return slot().install(shell);
}

} // namespace platform
