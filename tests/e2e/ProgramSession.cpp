/*
 * Runs the program as a child process and handles it from outside, through window titles, clicks
 * and screenshots. start() has to succeed first, because it finds the window that clicks and
 * pictures are aimed at. The desktop is held by reference and must outlive the session. Whatever
 * is still running at destruction is ended there.
 */
#include "ProgramSession.h"

#include "FaceLayout.h"
#include "Tools.h"

#include <QFile>

namespace e2e {
namespace {

// The anchors demand the whole title: "^Tamberlyn$" does not match "Tamberlyn Help". The title is
// not escaped, so pattern characters in it keep their special meaning.
QString exactTitle(const QString& title)
{
    return QLatin1Char('^') + title + QLatin1Char('$');
}

} // namespace

ProgramSession::ProgramSession(const Desktop& desktop, const QProcessEnvironment& environment, const QString& errorLog)
    : desktop_(desktop)
    , errorLog_(errorLog)
{
    process_.setProcessEnvironment(environment);
    process_.setProgram(QStringLiteral(TAMBERLYN_PROGRAM_DIR "/tamberlyn"));
    process_.setStandardOutputFile(QProcess::nullDevice());
    // Appending keeps the output of earlier sessions that used the same file, so after a restart
    // errors() returns their text too.
    process_.setStandardErrorFile(errorLog, QIODevice::Append);
}

ProgramSession::~ProgramSession()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // A polite request comes first, then a forced end after 3 seconds.
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString ProgramSession::start()
{
    process_.start();
    if (!process_.waitForStarted(5000))
        return QStringLiteral("the program does not start: ") + process_.errorString();
    waitUntil(
        [&] {
            // The start waits in this box when the sound output cannot be opened.
            if (!desktop_.windows(exactTitle(QStringLiteral("Digital output"))).isEmpty()) {
                digitalOutputBox_ = true;
                // Answered inside the loop, because the main window cannot appear while the box
                // holds up the start.
                answer(QStringLiteral("Digital output"), 1000);
            }
            const QStringList found = desktop_.windows(exactTitle(QStringLiteral("Tamberlyn")));
            window_ = found.isEmpty() ? QString() : found.first();
            return !window_.isEmpty() || !running();
        },
        20000);
    if (window_.isEmpty()) {
        return QStringLiteral("no window titled Tamberlyn appeared (%1; on screen: %2); the program wrote: %3")
            .arg(ending(), desktop_.windowTitles().join(QStringLiteral(", ")), QString::fromLocal8Bit(errors()));
    }
    // The face is drawn once the window has its size.
    if (!waitUntil([&] { return desktop_.geometry(window_).size() == QSize(700, 603); }, 5000))
        return QStringLiteral("the main window does not get its 700 x 603 size");
    return {};
}

bool ProgramSession::running()
{
    // Without an event loop, QProcess learns of the end only when asked.
    return process_.state() != QProcess::NotRunning && !process_.waitForFinished(0);
}

QString ProgramSession::ending()
{
    // Asked first because it also refreshes the process state; exit status and code mean something
    // only after the end.
    if (running())
        return QStringLiteral("still running");
    if (process_.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crashed");
    return QStringLiteral("ended with exit code %1").arg(process_.exitCode());
}

QByteArray ProgramSession::errors() const
{
    QFile log(errorLog_);
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

bool ProgramSession::click(QPoint control) const
{
    return desktop_.click(window_, control.x(), control.y());
}

bool ProgramSession::answer(const QString& title, int timeoutMs, QImage* seen) const
{
    const QString box = desktop_.waitForWindow(exactTitle(title), timeoutMs);
    if (box.isEmpty())
        return false;
    // Taken before Return is sent, since the box is gone afterwards.
    if (seen)
        *seen = shotWith(box);
    if (!desktop_.focus(box) || !desktop_.key({QStringLiteral("Return")}))
        return false;
    return desktop_.waitForNoWindow(exactTitle(title), 5000);
}

QImage ProgramSession::shot() const
{
    // Cut out of the whole screen, so anything lying over the window is in the picture.
    return desktop_.screenshot().copy(desktop_.geometry(window_));
}

QImage ProgramSession::shotWith(const QString& other) const
{
    // The smallest rectangle around both: 700 x 603 at (0, 0) and 200 x 150 at (650, 500) give 850
    // x 650.
    return desktop_.screenshot().copy(desktop_.geometry(window_).united(desktop_.geometry(other)));
}

bool ProgramSession::close()
{
    if (!click(face::closeButton))
        return false;
    // A crash while closing counts as failure; the exit code is not looked at.
    return process_.waitForFinished(10000) && process_.exitStatus() == QProcess::NormalExit;
}

} // namespace e2e
