#pragma once
// Running the outside tools an end-to-end test leans on (xdotool, ImageMagick, FFmpeg) and waiting
// for conditions without fixed sleeps.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace e2e {

struct ToolResult {
    bool finished = false; // false: it could not start or did not end in time
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` with `arguments` in `environment` and waits for it to end.
ToolResult runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                   int timeoutMs = 20000);

// Asks `condition` every `intervalMs` until it holds or `timeoutMs` has passed; the last answer.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int intervalMs = 50);

// Sleeps while letting nothing else run; for pacing observations, never to wait for a state.
void pause(int ms);

} // namespace e2e
