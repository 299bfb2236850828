#pragma once
// What tests put in the way of a program that writes files: a small disk (a tmpfs, root only), a
// limit on the size of any file the process writes (a disk that fills at a chosen byte, for any
// user), and a named pipe whose would-be writer is let go after a while, so that a test of a
// blocking open fails instead of hanging.

#include <QByteArray>
#include <QDir>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

// Lowers the largest file the process may write, so a write past `bytes` fails (EFBIG) as on a full
// disk. Restored when it goes. SIGXFSZ is ignored meanwhile, as the program's writes must see the error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// A tmpfs of `bytes` mounted on `folder` (made when missing) for the life of the value; needs
// root (CI runs as root): check mounted() and skip otherwise.
class SmallDisk {
public:
    SmallDisk(const QString& folder, int bytes)
        : folder_(folder.toLocal8Bit())
    {
        QDir().mkdir(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount(folder_.constData());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

    // Writes a file of blocks of `block` bytes until the disk takes no more.
    void fill(const QString& name, int block = 4096) const
    {
        const QByteArray path = folder_ + '/' + name.toLocal8Bit();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const QByteArray bytes(block, 'x');
        while (::write(fd, bytes.constData(), std::size_t(bytes.size())) > 0) { }
        ::close(fd);
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// A named pipe at `path`. A program that opens it for writing and waits (for ever, as no one reads
// it) is let go after `patience`: a thread then opens it for reading and reads whatever comes until
// the pipe is done with, as often as it is opened. unblocked() tells whether that was needed.
class TrappingFifo {
public:
    TrappingFifo(const QString& path, std::chrono::milliseconds patience)
        : path_(path.toLocal8Bit())
        , patience_(patience)
    {
        // A writer cut off when the reader goes must see EPIPE, not end the test program.
        previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
        made_ = ::mkfifo(path_.constData(), 0644) == 0;
        if (made_)
            reader_ = std::thread([this] { run(); });
    }
    ~TrappingFifo()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (reader_.joinable())
            reader_.join();
        std::signal(SIGPIPE, previousPipeHandler_);
    }
    TrappingFifo(const TrappingFifo&) = delete;
    TrappingFifo& operator=(const TrappingFifo&) = delete;

    bool made() const { return made_; }
    bool unblocked() const { return unblocked_; }

private:
    void run()
    {
        {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, patience_, [this] { return stop_; }))
                return;
        }
        // Anyone still waiting to open it for writing is let go now; read until told to stop.
        while (true) {
            {
                std::lock_guard lock(mutex_);
                if (stop_)
                    return;
            }
            const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                return;
            for (int pass = 0; pass < 20; ++pass) {
                char buffer[65536];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                // Data, or "nothing yet" (EAGAIN) rather than the end: a writer has the pipe
                // open. A writer waiting in open() counts as one.
                if (n > 0 || (n < 0 && errno == EAGAIN))
                    unblocked_ = true;
                if (n > 0)
                    pass = 0;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::close(fd);
        }
    }

    QByteArray path_;
    std::chrono::milliseconds patience_;
    bool made_ = false;
    std::atomic<bool> unblocked_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    void (*previousPipeHandler_)(int) = SIG_DFL;
    std::thread reader_;
};

} // namespace testing_support
