#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// A track read ahead of its consumer on a thread of its own. The reader thread owns the track
// reader and is the only thread that ever waits for the disc; it fills a buffer up to `lead` bytes
// ahead of the consumer and keeps up to `history` bytes behind it, so that a small step back (a
// pause, a stop) needs no new read. Consumers (the player thread, a caller decoding) only take
// what is there, or wait for it on a condition variable: the buffer's lock is never held across a
// disc read.
//
// Ownership: the reader thread is detached and holds the read-ahead itself until it ends, so an
// owner may let go at any time, even while a read hangs in the drive: nothing ever waits for a
// disc read (a stream freed, the library shut down). requestStop() makes the thread end as soon
// as the drive read in progress returns; the reads paranoia would still make are not made.
//
// Lock order: whoever holds a stream's lock may take this object's lock, never the reverse.

#include "platform/audio/detail/TrackReader.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace bass {

class ReadAhead : public std::enable_shared_from_this<ReadAhead> {
public:
    // When the reader thread reads: at once (a stream that plays), or once the consumer first waits
    // for data or moves (a decoding stream: a caller that moves before its first read, to read a
    // part of the track, makes the drive read nothing before that part).
    enum class Begin { AtOnce, WhenAsked };
    // Starts the reader thread at byte 0 of the track. `lead` and `history` are in bytes.
    static std::shared_ptr<ReadAhead> start(std::unique_ptr<cd::TrackReader> reader, std::size_t lead,
                                            std::size_t history, Begin begin = Begin::AtOnce);
    // Runs once neither an owner nor the reader thread holds it: never waits.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    std::uint64_t length() const { return length_; }

    // --- any thread, never blocking on the disc ----------------------------------------------
    // The consumer's position: the next byte take() returns.
    std::uint64_t position();
    // Moves the consumer to `position` (clamped to the length). Within what is buffered the
    // move is immediate; otherwise the buffer is dropped and the reader thread starts again there
    // (a read in progress is finished and thrown away).
    void seek(std::uint64_t position);
    // Copies up to `bytes` bytes from the consumer position without consuming them. Returns the
    // number copied (0 when nothing is buffered yet), or -1 when the reader failed right there or
    // the disc has left the drive (what was read before it left is not played any more).
    long peek(void* buffer, std::size_t bytes);
    // Bytes buffered from the consumer position on.
    std::size_t available();
    // True once the disc has left the drive (a failure is then not the sector's fault).
    bool discRemoved() const { return reader_->discRemoved(); }
    // Consumes `bytes` bytes (no more than peek() showed).
    void consume(std::size_t bytes);
    // True once every byte of the track has been consumed.
    bool atEnd();
    // The reader thread ends as soon as the drive read in progress returns; a read that hangs is
    // abandoned to it. Any thread.
    void requestStop();

    // --- a caller that needs data --------------------------------------------------------------
    struct Wait {
        bool settled; // false when the timeout passed first
    };
    // Waits until `bytes` bytes are buffered ahead of the consumer, the read-ahead reached the
    // track's end, failed or was stopped, or `timeout` passed.
    Wait waitFor(std::size_t bytes, std::chrono::milliseconds timeout);

private:
    ReadAhead(std::unique_ptr<cd::TrackReader> reader, std::size_t lead, std::size_t history, Begin begin);
    // The consumer asked for data or moved: the reader thread may read. Under the lock.
    void beginLocked();
    void run();
    std::size_t bufferedAhead() const; // bytes from the consumer position on

    const std::uint64_t length_;
    const std::size_t lead_;
    const std::size_t history_;
    const std::unique_ptr<cd::TrackReader> reader_; // its reads: reader thread only

    std::mutex mutex_;
    std::condition_variable changed_;
    // The buffer holds the track's bytes [bufferStart_, bufferStart_ + buffer_.size()).
    std::vector<unsigned char> buffer_;
    std::uint64_t bufferStart_ = 0;
    std::uint64_t consumer_ = 0;
    std::uint64_t generation_ = 0; // bumped by every seek that drops the buffer
    bool failed_ = false; // the read at the buffer's end failed
    bool begun_ = false; // the reader thread may read
    bool stop_ = false;
};

} // namespace bass
