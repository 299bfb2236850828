#pragma once
// Creating the files the program writes (ripped tracks, their logs) without being led elsewhere:
// a symbolic link named like the file is never followed, a named pipe or device named like it never
// makes open() wait (which would freeze the calling thread for good), and only a regular file is
// ever written. Paths are the system's bytes (QFile::encodeName for a QString). Every call blocks on
// the file system like any open or write; any thread.
//
// Errors are the system's numbers (errno), with three meaning "something is in the way": ELOOP
// (a symbolic link), ENXIO (a named pipe, device or socket) and EISDIR (a folder).

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <utility>

namespace platform::files {

// Owner of a file descriptor, closed once. Move-only.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd)
        : fd_(fd)
    {
    }
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Gives the descriptor up to the caller, who closes it.
    int release() { return std::exchange(fd_, -1); }
    // Closes now; the system's error number of the close, 0 when it went well or nothing was open.
    int close();
    void reset() { close(); }

private:
    int fd_ = -1;
};

enum class OpenMode {
    Replace, // emptied when it exists; written from its start
    Append, // kept; every write goes to its end
};

struct Opened {
    FileHandle file; // none when the file could not be opened
    int error = 0; // why not (errno); 0 when opened
};

// Opens `path` for writing, creating a regular file (mode 0666 less the umask) when nothing is
// there. Fails with ELOOP for a symbolic link, ENXIO for a named pipe (with or without a reader),
// device or socket, EISDIR for a folder: none of them is followed, waited on or changed.
Opened openForWriting(const std::string& path, OpenMode mode);

struct Temporary {
    FileHandle file; // none when it could not be made
    std::string path; // its name; empty when none was made
    int error = 0;
};

// A new, empty regular file in the folder of `path`, named after it: "<path>.XXXXXX.part" (six
// random letters and digits), made exclusively (never an existing file or link), mode 0666 less the
// umask, open for reading and writing. For a file that must not appear under its own name before it is whole: write
// here, then moveInto(). A program killed meanwhile leaves the ".part" file, never a false whole one.
Temporary createBeside(const std::string& path);

// 0 when a file may be written under `path` (nothing is there, or a regular file that is replaced
// as a whole); otherwise ELOOP, ENXIO or EISDIR as above, or the error of looking.
int checkReplaceable(const std::string& path);

// Renames `from` to `to` in the same file system; whatever was named `to` is replaced, a symbolic
// link itself and not what it names. 0 or the system's error number.
int moveInto(const std::string& from, const std::string& to);

// Removes `path` only when it is still the file open as `fd` (nothing someone put there since).
void removeIfSame(const std::string& path, int fd);

// Writes all `bytes` at the file's position (or at `offset` when it is not -1), going on after short
// writes. 0 or the system's error number; a write that takes nothing with no reason is ENOSPC.
int writeAll(int fd, const void* data, std::size_t bytes, off_t offset = -1);

// Data of a file made whole on disk (fdatasync), so that renaming it over an older one never leaves
// an empty file after a crash of the system. 0 or the system's error number.
int syncData(int fd);

// A short text for people: "a symbolic link is in the way" and the like for the three above, else
// the system's text for `error`.
std::string describe(int error);

} // namespace platform::files
