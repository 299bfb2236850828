#include "platform/audio/detail/FileDescriptor.h"

#include <cerrno>

namespace bass::cd {

std::size_t readFully(int fd, void* buffer, std::size_t bytes, std::uint64_t offset)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, out + done, bytes - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

} // namespace bass::cd
