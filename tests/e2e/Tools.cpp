/*
 * Runs external programs to completion and polls conditions, blocking the calling thread
 * throughout. No event loop runs during the sleeps, so a condition must not depend on events
 * delivered to this thread.
 */
#include "Tools.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace e2e {

ToolResult runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                   int timeoutMs)
{
    ToolResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The timeout applies to starting and to finishing separately, so a call can take nearly twice
    // timeoutMs.
    if (!process.waitForStarted(timeoutMs))
        return result;
    // Closing standard input gives a tool that reads it an end of file instead of an endless wait.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int intervalMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The condition is asked once more at the deadline, so a timeout of 0 still checks it
        // twice before giving up.
        if (clock.elapsed() >= timeoutMs)
            return condition();
        QThread::msleep(static_cast<unsigned long>(intervalMs));
    }
    return true;
}

void pause(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace e2e
