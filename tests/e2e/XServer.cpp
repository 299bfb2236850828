#include "XServer.h"

#include "Tools.h"

namespace e2e {

XServer::XServer()
{
    // -displayfd 1: Xvfb writes the display number it took to standard output once it is ready.
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    if (!xvfb_.waitForStarted(5000)) {
        failure_ = QStringLiteral("Xvfb does not start: ") + xvfb_.errorString();
        return;
    }
    QByteArray number;
    waitUntil(
        [&] {
            xvfb_.waitForReadyRead(50);
            number += xvfb_.readAllStandardOutput();
            return number.contains('\n') || xvfb_.state() == QProcess::NotRunning;
        },
        10000, 1);
    if (!number.contains('\n')) {
        failure_ = QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(xvfb_.readAllStandardError());
        return;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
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
