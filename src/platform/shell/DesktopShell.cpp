#include "platform/shell/DesktopShell.h"

#include "platform/Replaceable.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace platform {
namespace {

// Calls the answer at most once: whichever of the process's end, its failure to start or the time
// limit comes first wins.
class OnceAnswer {
public:
    explicit OnceAnswer(ViewerAnswer answer)
        : answer_(std::move(answer))
    {
    }
    void operator()(bool hasViewer)
    {
        if (auto answer = std::exchange(answer_, nullptr))
            answer(hasViewer);
    }

private:
    ViewerAnswer answer_;
};

class QtDesktopShell final : public DesktopShell {
public:
    bool openDocument(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

    void askViewerFor(const QString& path, ViewerAnswer answer) override
    {
        auto once = std::make_shared<OnceAnswer>(std::move(answer));
        const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        if (type.isEmpty() || type == QLatin1String("application/octet-stream")) {
            QTimer::singleShot(0, [once] { (*once)(false); });
            return;
        }
        // The desktop's default application for the type; none answers with an empty line. The
        // process deletes itself once it has ended (or goes with the application); the answer comes
        // from its signals.
        auto* query = new QProcess(QCoreApplication::instance());
        query->setProgram(QStringLiteral("xdg-mime"));
        query->setArguments({QStringLiteral("query"), QStringLiteral("default"), type});
        query->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(query, &QProcess::finished, query, [query, once](int exitCode, QProcess::ExitStatus status) {
            (*once)(status == QProcess::NormalExit && exitCode == 0
                    && !query->readAllStandardOutput().trimmed().isEmpty());
            query->deleteLater();
        });
        QObject::connect(query, &QProcess::errorOccurred, query, [query, once](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return; // a crash or a kill also ends in finished()
            (*once)(false);
            query->deleteLater();
        });
        // A desktop that does not answer in time has no viewer for us; killing ends in finished().
        QTimer::singleShot(kQueryMilliseconds, query, [query, once] {
            (*once)(false);
            query->kill();
        });
        query->start();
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

void askViewerFor(const QString& path, ViewerAnswer answer)
{
    slot().get().askViewerFor(path, std::move(answer));
}

DesktopShell* installDesktopShell(DesktopShell* shell)
{
    return slot().install(shell);
}

} // namespace platform
