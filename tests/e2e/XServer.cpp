#include "XServer.h"

#include "Tools.h"

#include <QFile>
#include <QRandomGenerator>

namespace e2e {
namespace {

// Display numbers drawn at random from a range the desktop and the usual test servers leave alone;
// letting Xvfb pick the lowest free number races with the other tests that start at the same time.
constexpr int kFirstDisplay = 200;
constexpr int kLastDisplay = 999;
constexpr int kAttempts = 8;

bool displayTaken(int number)
{
    return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
        || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number));
}

} // namespace

XServer::XServer()
{
    for (int attempt = 0; attempt < kAttempts && display_.isEmpty(); ++attempt) {
        const int number = QRandomGenerator::global()->bounded(kFirstDisplay, kLastDisplay + 1);
        if (displayTaken(number))
            continue;
        // -displayfd 1: Xvfb writes the display number to standard output once it accepts clients.
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"), QStringLiteral("1"),
                     QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     // No reset when the last client leaves: a restarted program would find the server
                     // in the middle of its reset and fail to connect.
                     QStringLiteral("-noreset")});
        if (!xvfb_.waitForStarted(5000)) {
            failure_ = QStringLiteral("Xvfb does not start: ") + xvfb_.errorString();
            return;
        }
        QByteArray ready;
        waitUntil(
            [&] {
                xvfb_.waitForReadyRead(50);
                ready += xvfb_.readAllStandardOutput();
                return ready.contains('\n') || xvfb_.state() == QProcess::NotRunning;
            },
            10000, 1);
        if (ready.trimmed() == QByteArray::number(number) && xvfb_.state() == QProcess::Running) {
            display_ = QStringLiteral(":%1").arg(number);
            return;
        }
        failure_ = QStringLiteral("Xvfb on :%1 did not come up: %2")
                       .arg(number)
                       .arg(QString::fromLocal8Bit(xvfb_.readAllStandardError()));
        xvfb_.kill();
        xvfb_.waitForFinished(3000);
    }
    if (failure_.isEmpty())
        failure_ = QStringLiteral("no free display number found");
}

XServer::~XServer()
{
    if (xvfb_.state() != QProcess::NotRunning) {
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(3000)) {
            xvfb_.kill();
            xvfb_.waitForFinished(3000);
        }
    }
}

} // namespace e2e
