/*
 * Holds a blocking exclusive flock on the folder's own descriptor; when opening or locking fails,
 * fd_ is -1 and locked() answers false, so callers must check it.
 */
#include "platform/registry/detail/FolderLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace winreg {

FolderLock::FolderLock(const QString& folder)
{
    fd_ = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    int result = 0;
    do {
        // A signal can interrupt the wait, which is then taken up again.
        result = ::flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderLock::syncFolder() const
{
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

} // namespace winreg
