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

namespace {

constexpr bass::QWORD kSectorBytes = 2352;
constexpr bass::QWORD kSectorsPerSecond = 75;

// Whole seconds as mm:ss, or hh:mm:ss from one hour on.
QString clockText(bass::QWORD seconds)
{
    const auto two = [](bass::QWORD value) { return QStringLiteral("%1").arg(value % 100, 2, 10, QLatin1Char('0')); };
    QString text = two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
    return seconds >= 3600 ? two(seconds / 3600) + QLatin1Char(':') + text : text;
}

// Where in the track a read error lies: the sector the drive could not read (the read report
// knows it), else where the stream stopped delivering.
QString readErrorText(bass::HSTREAM stream, int drive, int track)
{
    bass::QWORD sector = 0; // from the track's start
    bass::ReadReport report;
    if (bass::BASS_ChannelGetReadReport(stream, &report) && report.firstUnreadableSector != bass::QWORD(-1)) {
        sector = report.firstUnreadableSector;
    } else if (const bass::QWORD position = bass::BASS_ChannelGetPosition(stream); position != bass::QWORD(-1)) {
        sector = position / kSectorBytes;
    }
    QString text = QStringLiteral("Read error at ") + clockText(sector / kSectorsPerSecond)
        + QStringLiteral(" of the track, sector ");
    bass::CdToc toc;
    if (track >= 0 && bass::BASS_CD_GetTOC(bass::DWORD(drive), &toc) && std::size_t(track) < toc.tracks.size())
        return text + QString::number(toc.tracks[std::size_t(track)].firstSector + sector)
            + QStringLiteral(" of the disc");
    return text + QString::number(sector) + QStringLiteral(" of the track");
}

} // namespace

RoutineError libraryReadError(bass::HSTREAM stream, int drive, int track)
{
    const int code = bass::BASS_ErrorGetCode();
    if (code == bass::kErrCdRead)
        return {code, readErrorText(stream, drive, track)};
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
