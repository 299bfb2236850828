/*
 * Gives TagLib a readable and writable stream over a descriptor, passing explicit offsets and
 * keeping the stream's position in position_. Edits that change the file's size go through insert
 * and removeBlock, which shift the tail with move, block by block. Errors end up in fail and do
 * not stop later calls, so the caller has to check failure() after TagLib has finished.
 */
#include "platform/tags/DescriptorStream.h"

#include "platform/files/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {
constexpr long kMoveBlock = 65536;
}

DescriptorStream::DescriptorStream(int fd, std::string name)
    : fd_(fd)
    , name_(std::move(name))
{
}

void DescriptorStream::fail(int error)
{
    // The first error stays, since later ones may only follow from it. EIO stands in for 0, which
    // would read as success.
    if (failure_ == 0)
        failure_ = error != 0 ? error : EIO;
}

TagLib::FileName DescriptorStream::name() const
{
    return name_.c_str();
}

// True does not mean that all bytes came: at the end of the file got stays below bytes, so callers
// compare the two.
bool DescriptorStream::readAt(long offset, char* data, std::size_t bytes, std::size_t& got)
{
    got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd_, data + got, bytes - got, off_t(offset) + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail(errno);
            return false;
        }
        if (n == 0)
            break; // the end of the file
        got += std::size_t(n);
    }
    return true;
}

void DescriptorStream::writeAt(long offset, const char* data, std::size_t bytes)
{
    if (const int error = files::writeAll(fd_, data, bytes, off_t(offset)))
        fail(error);
}

TagLib::ByteVector DescriptorStream::readBlock(unsigned long length)
{
    if (position_ < 0 || length == 0)
        return {};
    const long size = this->length();
    if (position_ >= size)
        return {};
    // Cut to what is left in the file: at position 90 of 100 a request for 64 yields 10.
    const auto wanted = std::size_t(std::min<long>(long(length), size - position_));
    TagLib::ByteVector block(static_cast<unsigned int>(wanted));
    std::size_t got = 0;
    readAt(position_, block.data(), wanted, got);
    block.resize(static_cast<unsigned int>(got));
    position_ += long(got);
    return block;
}

void DescriptorStream::writeBlock(const TagLib::ByteVector& data)
{
    if (position_ < 0)
        return fail(EINVAL);
    writeAt(position_, data.data(), data.size());
    position_ += long(data.size());
}

void DescriptorStream::move(long from, long to)
{
    const long end = length();
    if (from >= end || from == to)
        return;
    std::vector<char> block(static_cast<std::size_t>(kMoveBlock));
    if (to > from) {
        // Later in the file: from the end backwards.
        for (long at = end; at > from && failure_ == 0;) {
            // With from 10, to 20 and end 100010, the 65536 bytes at 34474 move first, then the
            // remaining 34464 at 10.
            const long count = std::min(kMoveBlock, at - from);
            at -= count;
            std::size_t got = 0;
            // If readAt failed, it has already recorded its own error, which this EIO does not
            // replace.
            if (!readAt(at, block.data(), std::size_t(count), got) || got != std::size_t(count))
                return fail(EIO);
            writeAt(at + (to - from), block.data(), got);
        }
    } else {
        // Moving towards the start goes front to back, so a write only covers bytes already read.
        // The old tail stays behind until removeBlock truncates it.
        for (long at = from; at < end && failure_ == 0;) {
            const long count = std::min(kMoveBlock, end - at);
            std::size_t got = 0;
            if (!readAt(at, block.data(), std::size_t(count), got) || got != std::size_t(count))
                return fail(EIO);
            writeAt(at - (from - to), block.data(), got);
            at += count;
        }
    }
}

void DescriptorStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace)
{
    const long at = long(start);
    const long size = long(data.size());
    if (size == long(replace)) {
        seek(at);
        writeBlock(data);
        return;
    }
    // The new bytes go in first, then the surplus is cut: 4 bytes replacing 10 at 10 fill 10 to
    // 13, and 14 to 19 are removed.
    if (size < long(replace)) {
        seek(at);
        writeBlock(data);
        removeBlock(start + data.size(), replace - data.size());
        return;
    }
    // Room first: what follows the replaced bytes moves up by the difference.
    const long end = length();
    // With 10 bytes replacing 4 at 10, the tail moves from 14 to 20. Writing the data before this
    // would overwrite the tail's first 6 bytes.
    move(at + long(replace), at + size);
    writeAt(at, data.data(), data.size());
    position_ = end + size - long(replace); // the end, as after TagLib's own stream's insert
}

void DescriptorStream::removeBlock(unsigned long start, unsigned long length)
{
    const long end = this->length();
    const long from = long(start) + long(length);
    if (from < end)
        move(from, long(start));
    // A range past the end cuts at start: removing 20 at 90 of 100 gives 90, not 80.
    const long newEnd = std::max(long(start), end - long(length));
    truncate(newEnd);
    position_ = newEnd;
}

void DescriptorStream::seek(long offset, Position p)
{
    long base = 0;
    switch (p) {
    case Beginning: base = 0; break;
    case Current: base = position_; break;
    case End: base = length(); break;
    }
    if (base + offset >= 0)
        position_ = base + offset; // a position before the start is refused, as by fseek
}

long DescriptorStream::length()
{
    struct stat info { };
    if (::fstat(fd_, &info) != 0) {
        fail(errno);
        return 0;
    }
    return long(info.st_size);
}

void DescriptorStream::truncate(long length)
{
    if (::ftruncate(fd_, off_t(length)) != 0)
        fail(errno);
}

} // namespace platform
