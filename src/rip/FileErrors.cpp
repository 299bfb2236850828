#include "rip/FileErrors.h"

#include "errors/ErrorMessages.h"
#include "platform/audio/modBass.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace rip {

RoutineError fileError(const QFileDevice& file)
{
    if (!QFileInfo(file.fileName()).absoluteDir().exists())
        return {76, QStringLiteral("Path not found")};
    switch (file.error()) {
    case QFileDevice::ResourceError: return {61, QStringLiteral("Disk full")};
    case QFileDevice::PermissionsError: return {70, QStringLiteral("Permission denied")};
    default: return {75, QStringLiteral("Path/File access error")};
    }
}

RoutineError fileError(int number, const QString& path)
{
    if (!QFileInfo(path).absoluteDir().exists())
        return {76, QStringLiteral("Path not found")};
    switch (number) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return {61, QStringLiteral("Disk full")};
    case EACCES:
    case EPERM:
    case EROFS: return {70, QStringLiteral("Permission denied")};
    default: return {75, QStringLiteral("Path/File access error")};
    }
}

qint64 writeAll(QFileDevice& file, const char* data, qint64 bytes)
{
    qint64 done = 0;
    while (done < bytes) {
        const qint64 written = file.write(data + done, bytes - done);
        if (written <= 0)
            break; // the error, if any, is the file's
        done += written;
    }
    return done;
}

RoutineError libraryReadError()
{
    const int code = bass::BASS_ErrorGetCode();
    QString text = errors::BassErrorText(code);
    if (text.isEmpty())
        text = QStringLiteral("The CD could not be read");
    return {code, text};
}

QString routineErrorReason(const RoutineError& error)
{
    return error.description + QStringLiteral(" (error #") + QString::number(error.number) + QLatin1Char(')');
}

QString errorCodeReason(const QString& message, int code)
{
    if (code == -1)
        return message;
    return message + QStringLiteral(" (error code ") + QString::number(code) + QLatin1Char(')');
}

} // namespace rip
