#pragma once
// The number and description a routine-error box shows for a failed file or read.

#include "platform/audio/AudioTypes.h"

#include <QString>

class QFileDevice;

namespace rip {

struct RoutineError {
    int number;
    QString description;
};

// From the file's last error: "Path not found" (76) for a missing folder, "Disk full" (61),
// "Permission denied" (70), otherwise "Path/File access error" (75).
RoutineError fileError(const QFileDevice& file);
// The same names for the system's error number `number` (errno) of a failed operation on `path`.
RoutineError fileError(int number, const QString& path);
// A read of the CD stream `stream` (disc track `track`, 0-based, of drive `drive`) that delivered
// nothing: the library's code, and its text, or for a sector that could not be read where it lies,
// as in "Read error at 01:23 of the track, sector 6225 of the disc". Call it right after the read.
RoutineError libraryReadError(bass::HSTREAM stream, int drive, int track);

// One line for the rip log saying why a track failed, as the user was told: a routine-error box's
// description and number, or an error-code box's message and code.
QString routineErrorReason(const RoutineError& error);
QString errorCodeReason(const QString& message, int code);

// Writes all `bytes` of `data`, going on after a short write: a write the system cut short (a disk
// that filled part-way) reports no error of its own, the next one does (ENOSPC gives ResourceError).
// Returns the bytes written. Blocks on the file like any write.
qint64 writeAll(QFileDevice& file, const char* data, qint64 bytes);

} // namespace rip
