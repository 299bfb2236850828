#include "platform/audio/detail/ReadAhead.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace bass {
namespace {

// What the reader thread asks of the track reader at a time: 8 sectors, 47 ms of sound.
constexpr std::size_t kReadChunk = 8 * cd::kSectorBytes;

} // namespace

std::shared_ptr<ReadAhead> ReadAhead::start(std::unique_ptr<cd::TrackReader> reader, std::size_t lead,
                                            std::size_t history, Begin begin)
{
    std::shared_ptr<ReadAhead> readAhead(new ReadAhead(std::move(reader), lead, history, begin));
    // The thread holds the read-ahead until it ends; detached, so that no owner ever joins it.
    std::thread([self = readAhead] { self->run(); }).detach();
    return readAhead;
}

ReadAhead::ReadAhead(std::unique_ptr<cd::TrackReader> reader, std::size_t lead, std::size_t history, Begin begin)
    : length_(reader->length())
    , lead_(std::max(lead, kReadChunk))
    , history_(history)
    , reader_(std::move(reader))
    , begun_(begin == Begin::AtOnce)
{
    buffer_.reserve(lead_ + history_ + kReadChunk);
}

ReadAhead::~ReadAhead() = default;

void ReadAhead::requestStop()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Paranoia gives up at the reader's next drive read instead of going on with the sector.
    reader_->abandon();
    changed_.notify_all();
}

std::size_t ReadAhead::bufferedAhead() const
{
    return std::size_t(bufferStart_ + buffer_.size() - consumer_);
}

std::uint64_t ReadAhead::position()
{
    std::lock_guard lock(mutex_);
    return consumer_;
}

void ReadAhead::beginLocked()
{
    begun_ = true;
}

void ReadAhead::seek(std::uint64_t position)
{
    {
        std::lock_guard lock(mutex_);
        beginLocked();
        position = std::min(position, length_);
        if (position >= bufferStart_ && position <= bufferStart_ + buffer_.size()) {
            consumer_ = position;
        } else {
            buffer_.clear();
            bufferStart_ = consumer_ = position;
            failed_ = false;
            ++generation_;
        }
    }
    changed_.notify_all();
}

std::size_t ReadAhead::available()
{
    std::lock_guard lock(mutex_);
    return bufferedAhead();
}

long ReadAhead::peek(void* buffer, std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    const std::size_t available = bufferedAhead();
    if ((available == 0 && failed_) || reader_->discRemoved())
        return -1;
    const std::size_t n = std::min(bytes, available);
    std::memcpy(buffer, buffer_.data() + (consumer_ - bufferStart_), n);
    return long(n);
}

void ReadAhead::consume(std::size_t bytes)
{
    {
        std::lock_guard lock(mutex_);
        consumer_ += std::min(bytes, bufferedAhead());
        // Keep `history_` bytes behind the consumer; drop older ones now and then, not at every
        // step, so that the buffer is not moved for every small take.
        const std::uint64_t keepFrom = consumer_ > history_ ? consumer_ - history_ : 0;
        if (keepFrom >= bufferStart_ + std::max(lead_, history_)) {
            const auto drop = std::size_t(keepFrom - bufferStart_);
            buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(drop));
            bufferStart_ = keepFrom;
        }
    }
    changed_.notify_all();
}

bool ReadAhead::atEnd()
{
    std::lock_guard lock(mutex_);
    return consumer_ >= length_;
}

ReadAhead::Wait ReadAhead::waitFor(std::size_t bytes, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!begun_) {
        beginLocked();
        changed_.notify_all();
    }
    const bool settled = changed_.wait_for(lock, timeout, [&] {
        return failed_ || stop_ || bufferedAhead() >= bytes || bufferStart_ + buffer_.size() >= length_
            || reader_->discRemoved();
    });
    return {settled};
}

void ReadAhead::run()
{
    std::vector<unsigned char> chunk(kReadChunk);
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const std::uint64_t end = bufferStart_ + buffer_.size();
        if (!begun_ || failed_ || end >= length_ || bufferedAhead() >= lead_) {
            changed_.wait(lock);
            continue;
        }
        const std::uint64_t generation = generation_;
        const auto bytes = std::size_t(std::min<std::uint64_t>(kReadChunk, length_ - end));
        lock.unlock();
        // The disc read: no lock is held, however long it takes.
        if (reader_->position() != end || reader_->failed())
            reader_->seek(end);
        const long got = reader_->read(chunk.data(), bytes);
        lock.lock();
        if (stop_)
            break; // what an abandoned read brought (or its failure) is nobody's any more
        if (generation != generation_)
            continue; // a seek came in meanwhile: what was read belongs to the old place
        if (got > 0)
            buffer_.insert(buffer_.end(), chunk.begin(), chunk.begin() + got);
        // A short read failed at the sector after what it gave (or the reader ended before the
        // track's length): nothing more can come from here.
        if (got < long(bytes))
            failed_ = true;
        changed_.notify_all();
    }
    changed_.notify_all();
}

} // namespace bass
