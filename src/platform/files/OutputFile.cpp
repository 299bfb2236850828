#include "platform/files/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {
namespace {

constexpr mode_t kNewFileMode = 0666; // less the umask, as any program's new files

// The error for what fstat or lstat found, 0 for a regular file.
int kindError(mode_t mode)
{
    if (S_ISREG(mode))
        return 0;
    if (S_ISLNK(mode))
        return ELOOP;
    if (S_ISDIR(mode))
        return EISDIR;
    return ENXIO;
}

// Clears O_NONBLOCK, which was only there so that open() could not wait.
int makeBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
        return errno;
    return 0;
}

} // namespace

int FileHandle::close()
{
    if (fd_ < 0)
        return 0;
    // Linux frees the descriptor even when close fails: it is never closed twice.
    return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
}

Opened openForWriting(const std::string& path, OpenMode mode)
{
    Opened result;
    if (path.empty() || path.find('\0') != std::string::npos) {
        result.error = ENOENT;
        return result;
    }
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (mode == OpenMode::Append)
        flags |= O_APPEND;
    // No O_TRUNC: nothing is emptied before it is known to be a regular file.
    FileHandle file(::open(path.c_str(), flags, kNewFileMode));
    if (!file) {
        // A named pipe without a reader answers ENXIO at once; a folder EISDIR; a link ELOOP.
        result.error = errno;
        return result;
    }
    struct stat info { };
    if (::fstat(file.get(), &info) != 0) {
        result.error = errno;
        return result;
    }
    if (const int error = kindError(info.st_mode)) {
        result.error = error; // a named pipe that has a reader, a device, a socket
        return result;
    }
    if (const int error = makeBlocking(file.get())) {
        result.error = error;
        return result;
    }
    if (mode == OpenMode::Replace && info.st_size > 0 && ::ftruncate(file.get(), 0) != 0) {
        result.error = errno;
        return result;
    }
    result.file = std::move(file);
    return result;
}

Temporary createBeside(const std::string& path)
{
    Temporary result;
    if (path.empty() || path.find('\0') != std::string::npos) {
        result.error = ENOENT;
        return result;
    }
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = path + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        name += ".part";
        FileHandle file(
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kNewFileMode));
        if (file) {
            result.file = std::move(file);
            result.path = std::move(name);
            return result;
        }
        if (errno != EEXIST) {
            result.error = errno;
            return result;
        }
    }
    result.error = EEXIST;
    return result;
}

int checkReplaceable(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : errno;
    return kindError(info.st_mode);
}

int moveInto(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void removeIfSame(const std::string& path, int fd)
{
    struct stat open { };
    struct stat named { };
    if (path.empty() || fd < 0 || ::fstat(fd, &open) != 0 || ::lstat(path.c_str(), &named) != 0)
        return;
    if (open.st_dev == named.st_dev && open.st_ino == named.st_ino)
        ::unlink(path.c_str());
}

int writeAll(int fd, const void* data, std::size_t bytes, off_t offset)
{
    const auto* from = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = offset < 0 ? ::write(fd, from + done, bytes - done)
                                     : ::pwrite(fd, from + done, bytes - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC; // nothing taken and no reason given: the disk took no more
        done += std::size_t(n);
    }
    return 0;
}

int syncData(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

std::string describe(int error)
{
    switch (error) {
    case 0: return {};
    case ELOOP: return "a symbolic link is in the way";
    case ENXIO: return "a named pipe or device is in the way";
    case EISDIR: return "a folder is in the way";
    default: {
        char buffer[256];
        return ::strerror_r(error, buffer, sizeof buffer); // the GNU form: the text, in buffer or not
    }
    }
}

} // namespace platform::files
