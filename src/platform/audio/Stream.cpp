/*
 * Carries one CD track from its reader either into the output mix or straight to a caller that
 * decodes it. Rendering runs ahead of what is heard, so render records in marks_ which track bytes
 * went to which output frames, and positionLocked turns a heard frame back into a track position.
 * Pausing, stopping or seeking moves the reader to the wanted byte and clears the marks, since
 * they describe sound that no longer counts. mutex_ guards this state. Notifications are gathered
 * in a list for the caller, so no routine runs while the lock is held.
 */
#include "platform/audio/Stream.h"

#include "platform/audio/EncoderProcess.h"

#include <algorithm>
#include <cmath>

namespace bass {
namespace {

// Two 16-bit samples, left and right, make one frame.
constexpr std::uint64_t kBytesPerFrame = 4;
constexpr DWORD kSyncTypeMask = 0x00FFFFFF;

} // namespace

// Pan only weakens the side it moves away from. With sample 1000, volume 50 and pan -50, the right
// channel gets 1000 * 0.5 * 0.5 = 250 and the left 500. Fractions are cut toward zero.
std::int16_t scaleSample(std::int16_t sample, double volume, int pan, bool rightChannel)
{
    double factor = volume / 100.0;
    if (rightChannel && pan < 0)
        factor *= double(100 + pan) / 100.0;
    if (!rightChannel && pan > 0)
        factor *= double(100 - pan) / 100.0;
    return static_cast<std::int16_t>(std::trunc(double(sample) * factor));
}

// length_ has to be initialised before reader_ takes over the pointer, and the order of the member
// declarations decides that, not the order written here.
Stream::Stream(HSTREAM handle, DWORD drive, DWORD flags, std::unique_ptr<cd::TrackReader> reader)
    : handle_(handle), drive_(drive), flags_(flags), length_(reader->length()), reader_(std::move(reader))
{
    // A decoding stream is never started by a play call, and decode gives nothing unless the state
    // is Playing.
    if (isDecoding())
        state_ = State::Playing;
}

Stream::~Stream() = default;

DWORD Stream::activity(std::uint64_t)
{
    std::lock_guard lock(mutex_);
    // Decoding has no heard position, so the reader alone decides: a failed read or reaching the
    // end counts as stopped.
    if (isDecoding())
        return state_ == State::Playing && !reader_->failed() && reader_->position() < length_ ? kActivePlaying
                                                                                                : kActiveStopped;
    switch (state_) {
    // Still playing while the last rendered block waits to be heard, because finishIfHeard is what
    // moves the state to Stopped.
    case State::Playing: return kActivePlaying;
    case State::Paused: return kActivePaused;
    case State::Stopped: break;
    }
    return kActiveStopped;
}

void Stream::startPlaying(bool fromStart)
{
    std::lock_guard lock(mutex_);
    if (fromStart) {
        reader_->seek(0);
        basePosition_ = 0;
        marks_.clear();
    }
    if (renderedAll_ && !fromStart) {
        // Played to its end before: play again from where it was left.
        reader_->seek(basePosition_);
    }
    renderedAll_ = false;
    state_ = State::Playing;
}

void Stream::pause(std::uint64_t heardFrames)
{
    std::lock_guard lock(mutex_);
    // The reader is ahead of the listener, so it is moved back to the heard position. Otherwise
    // resuming would skip the sound that was rendered but not heard.
    basePosition_ = positionLocked(heardFrames);
    marks_.clear();
    reader_->seek(basePosition_);
    renderedAll_ = false;
    state_ = State::Paused;
}

void Stream::resume()
{
    std::lock_guard lock(mutex_);
    state_ = State::Playing;
}

void Stream::stop(std::uint64_t heardFrames)
{
    std::lock_guard lock(mutex_);
    // A decoding stream keeps its reader where it is, since nothing was rendered ahead.
    if (!isDecoding()) {
        basePosition_ = positionLocked(heardFrames);
        marks_.clear();
        reader_->seek(basePosition_);
        renderedAll_ = false;
    }
    state_ = State::Stopped;
}

bool Stream::isPlaying()
{
    std::lock_guard lock(mutex_);
    return state_ == State::Playing;
}

bool Stream::isPaused()
{
    std::lock_guard lock(mutex_);
    return state_ == State::Paused;
}

// The caller must hold mutex_. With a mark at output frame 1000, 500 frames long, from byte 8000,
// heard frame 1200 gives 8000 + 200 * 4 = 8800. Before the first mark the answer is its start, and
// past the last mark its end.
std::uint64_t Stream::positionLocked(std::uint64_t heardFrames) const
{
    if (isDecoding())
        return reader_->position();
    if (marks_.empty())
        return basePosition_;
    const Mark& first = marks_.front();
    if (heardFrames <= first.outputFrame)
        return first.position;
    for (const Mark& mark : marks_)
        if (heardFrames < mark.outputFrame + mark.frames)
            return mark.position + (heardFrames - mark.outputFrame) * kBytesPerFrame;
    const Mark& last = marks_.back();
    return last.position + last.frames * kBytesPerFrame;
}

std::uint64_t Stream::position(std::uint64_t heardFrames)
{
    std::lock_guard lock(mutex_);
    return positionLocked(heardFrames);
}

bool Stream::setPosition(std::uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    if (bytes > length_)
        return false;
    // Rounds down to a whole frame, for example 10 to 8, so left and right samples cannot swap.
    bytes -= bytes % kBytesPerFrame;
    reader_->seek(bytes);
    basePosition_ = bytes;
    marks_.clear();
    renderedAll_ = false;
    return true;
}

void Stream::setAttributes(int volume, int pan)
{
    std::lock_guard lock(mutex_);
    // A negative volume or a pan below -100 leaves that setting unchanged, and larger values are
    // capped at 100.
    if (volume >= 0)
        volume_ = std::min(volume, 100);
    if (pan >= -100)
        pan_ = std::min(pan, 100);
}

void Stream::attributes(DWORD& frequency, DWORD& volume, int& pan)
{
    std::lock_guard lock(mutex_);
    frequency = 44100;
    volume = DWORD(std::lround(volume_));
    pan = pan_;
}

void Stream::slide(int volume, int pan, DWORD milliseconds)
{
    std::lock_guard lock(mutex_);
    slideFromVolume_ = volume_;
    slideToVolume_ = volume >= 0 ? std::min(volume, 100) : volume_;
    slideFromPan_ = pan_;
    slideToPan_ = pan >= -100 ? std::min(pan, 100) : pan_;
    // 44.1 frames per millisecond, so 1000 ms becomes 44100 frames. The minimum of 1 keeps render
    // from dividing by zero.
    slideFrames_ = std::max<std::uint64_t>(1, std::uint64_t(milliseconds) * 441 / 10);
    slideDone_ = 0;
    sliding_ = true;
}

HSYNC Stream::addSync(HSYNC sync, DWORD type, SyncProc routine, DWORD user)
{
    std::lock_guard lock(mutex_);
    syncs_.push_back({sync, type, std::move(routine), user});
    return sync;
}

void Stream::fire(DWORD type, std::vector<PendingNotification>& due)
{
    // The caller holds mutex_. Types are compared without their top byte, and the routine is
    // copied into the list, so a one-time sync can be erased at once and still be delivered.
    for (auto it = syncs_.begin(); it != syncs_.end();) {
        if ((it->type & kSyncTypeMask) != (type & kSyncTypeMask)) {
            ++it;
            continue;
        }
        due.push_back({it->routine, it->handle, handle_, it->user});
        if (it->type & kSyncOneTime)
            it = syncs_.erase(it);
        else
            ++it;
    }
}

long Stream::decode(void* buffer, std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    if (state_ != State::Playing)
        return 0;
    const long n = reader_->read(buffer, bytes);
    // The encoder receives exactly the bytes handed to the caller, so reading the stream is what
    // drives encoding.
    if (n > 0 && encoder_)
        encoder_->feed(buffer, std::size_t(n));
    return n;
}

void Stream::attachEncoder(std::unique_ptr<EncoderProcess> encoder)
{
    std::lock_guard lock(mutex_);
    encoder_ = std::move(encoder);
}

std::unique_ptr<EncoderProcess> Stream::detachEncoder()
{
    std::lock_guard lock(mutex_);
    // Leaves encoder_ null, so later decodes feed nothing and the caller can finish the process
    // outside this lock.
    return std::move(encoder_);
}

bool Stream::hasEncoder()
{
    std::lock_guard lock(mutex_);
    return encoder_ != nullptr;
}

std::size_t Stream::render(std::int32_t* mix, std::size_t frames, std::uint64_t outputFrame,
                           std::vector<PendingNotification>& due)
{
    std::lock_guard lock(mutex_);
    if (state_ != State::Playing || renderedAll_)
        return 0;
    std::vector<std::int16_t> samples(frames * 2);
    const std::uint64_t start = reader_->position();
    const long got = reader_->read(samples.data(), frames * kBytesPerFrame);
    if (got < 0) {
        // The disc could not be read (it may have left the drive): the stream stops.
        basePosition_ = positionLocked(outputFrame);
        marks_.clear();
        state_ = State::Stopped;
        fire(kSyncCdError, due);
        return 0;
    }
    const std::size_t produced = std::size_t(got) / kBytesPerFrame;
    for (std::size_t i = 0; i < produced; ++i) {
        // The slide advances frame by frame. Going from volume 100 to 0 over 44100 frames, frame
        // 22050 has t = 0.5 and volume 50.
        if (sliding_) {
            const double t = double(std::min(slideDone_, slideFrames_)) / double(slideFrames_);
            volume_ = slideFromVolume_ + (slideToVolume_ - slideFromVolume_) * t;
            pan_ = int(std::lround(slideFromPan_ + (slideToPan_ - slideFromPan_) * t));
            if (slideDone_ >= slideFrames_) {
                sliding_ = false;
                fire(kSyncSlide, due);
            }
            ++slideDone_;
        }
        // Samples are added, not stored, so several streams can share one mix buffer.
        mix[i * 2] += scaleSample(samples[i * 2], volume_, pan_, false);
        mix[i * 2 + 1] += scaleSample(samples[i * 2 + 1], volume_, pan_, true);
    }
    if (produced > 0)
        marks_.push_back({outputFrame, produced, start});
    // Bounds the history by dropping the oldest blocks first.
    while (marks_.size() > 64)
        marks_.pop_front();
    if (reader_->position() >= length_) {
        renderedAll_ = true;
        // The end is announced only once this output frame has been heard, not when the last block
        // is rendered.
        endOutputFrame_ = outputFrame + produced;
    }
    return produced;
}

bool Stream::finishIfHeard(std::uint64_t heardFrames, std::vector<PendingNotification>& due)
{
    std::lock_guard lock(mutex_);
    if (state_ != State::Playing || !renderedAll_ || heardFrames < endOutputFrame_)
        return false;
    basePosition_ = length_;
    marks_.clear();
    state_ = State::Stopped;
    fire(kSyncEnd, due);
    // Only marks the stream, and the library drops it when its handle is next looked up.
    if (autoFree())
        gone_ = true;
    return true;
}

} // namespace bass
