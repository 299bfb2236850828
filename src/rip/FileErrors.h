#pragma once
// The number and description a routine-error box shows for a failed file or read.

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
// A read of the CD stream that delivered nothing: the library's code and its text.
RoutineError libraryReadError();

} // namespace rip
