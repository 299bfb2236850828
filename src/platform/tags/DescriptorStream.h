#pragma once
// DescriptorStream: TagLib's view of an open file, over a file descriptor of ours, that remembers
// the first failure of any read or write. TagLib's own file stream ignores failed writes, so a
// tagging that ran out of disk reports success over a file it cut short; this one lets the caller
// know. Borrows the descriptor; one thread at a time; every call blocks on the file.

#include <taglib/tiostream.h>

#include <string>

namespace platform {

class DescriptorStream final : public TagLib::IOStream {
public:
    // `fd` is open for reading and writing; `name` is what name() answers.
    DescriptorStream(int fd, std::string name);

    // The system's error number of the first read or write that failed, 0 when none did.
    int failure() const { return failure_; }

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return false; }
    bool isOpen() const override { return fd_ >= 0; }
    void seek(long offset, Position p = Beginning) override;
    void clear() override { }
    long tell() const override { return position_; }
    long length() override;
    void truncate(long length) override;

private:
    // Moves the bytes from `from` to the end of the file so that they start at `to`, 64 KiB at a
    // time, from the end backwards when they move later in the file (nothing is overwritten before
    // it has been read).
    void move(long from, long to);
    bool readAt(long offset, char* data, std::size_t bytes, std::size_t& got);
    void writeAt(long offset, const char* data, std::size_t bytes);
    void fail(int error);

    int fd_;
    std::string name_;
    long position_ = 0;
    int failure_ = 0;
};

} // namespace platform
