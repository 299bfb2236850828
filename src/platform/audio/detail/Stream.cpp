#include "platform/audio/detail/Stream.h"

#include "platform/audio/detail/EncoderProcess.h"

#include <algorithm>
#include <cmath>

namespace bass {
namespace {

constexpr std::uint64_t kBytesPerFrame = 4;

} // namespace

std::int16_t scaleSample(std::int16_t sample, double volume, int pan, bool rightChannel)
{
    double factor = volume / 100.0;
    if (rightChannel && pan < 0)
        factor *= double(100 + pan) / 100.0;
    if (!rightChannel && pan > 0)
        factor *= double(100 - pan) / 100.0;
    return static_cast<std::int16_t>(std::trunc(double(sample) * factor));
}

Stream::Stream(HSTREAM handle, DWORD drive, DWORD flags, std::unique_ptr<cd::TrackReader> reader)
    : handle_(handle)
    , drive_(drive)
    , flags_(flags)
    , length_(reader->length())
    , readCounters_(reader->counters())
    , readAhead_(ReadAhead::start(std::move(reader), (flags & kFlagDecode) ? kDecodeLeadBytes : kPlayLeadBytes,
                                  (flags & kFlagDecode) ? 0 : kPlayHistoryBytes,
                                  (flags & kFlagDecode) ? ReadAhead::Begin::WhenAsked : ReadAhead::Begin::AtOnce))
{
    if (isDecoding())
        state_ = State::Playing;
}

Stream::~Stream()
{
    // The reader thread ends on its own, after the drive read it may be waiting for.
    readAhead_->requestStop();
}

DWORD Stream::activity(std::uint64_t)
{
    std::lock_guard lock(mutex_);
    if (isDecoding())
        return state_ == State::Playing && !decodeFailed_ && !readAhead_->atEnd() ? kActivePlaying : kActiveStopped;
    switch (state_) {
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
        readAhead_->seek(0);
        basePosition_ = 0;
        marks_.clear();
    }
    if (renderedAll_ && !fromStart) {
        // Played to its end before: play again from where it was left.
        readAhead_->seek(basePosition_);
    }
    renderedAll_ = false;
    state_ = State::Playing;
}

void Stream::pause(std::uint64_t heardFrames)
{
    std::lock_guard lock(mutex_);
    phase_ = 0;
    basePosition_ = positionLocked(heardFrames);
    marks_.clear();
    readAhead_->seek(basePosition_);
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
    if (!isDecoding()) {
        basePosition_ = positionLocked(heardFrames);
        marks_.clear();
        readAhead_->seek(basePosition_);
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

std::uint64_t Stream::positionLocked(std::uint64_t heardFrames) const
{
    if (isDecoding())
        return readAhead_->position();
    if (marks_.empty())
        return basePosition_;
    const Mark& first = marks_.front();
    if (heardFrames <= first.outputFrame)
        return first.position;
    for (const Mark& mark : marks_)
        if (heardFrames < mark.outputFrame + mark.frames) {
            const std::uint64_t sourceFrames = (mark.endPosition - mark.position) / kBytesPerFrame;
            return mark.position + (heardFrames - mark.outputFrame) * sourceFrames / mark.frames * kBytesPerFrame;
        }
    return marks_.back().endPosition;
}

std::uint64_t Stream::position(std::uint64_t heardFrames)
{
    std::lock_guard lock(mutex_);
    return positionLocked(heardFrames);
}

bool Stream::setPosition(std::uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    phase_ = 0;
    if (bytes > length_)
        return false;
    bytes -= bytes % kBytesPerFrame;
    readAhead_->seek(bytes);
    decodeFailed_ = false;
    basePosition_ = bytes;
    marks_.clear();
    renderedAll_ = false;
    return true;
}

void Stream::setAttributes(int frequency, int volume, int pan)
{
    std::lock_guard lock(mutex_);
    if (frequency >= 0) {
        frequency_ = frequency == 0 ? 44100 : DWORD(frequency);
        if (frequency_ == 44100)
            phase_ = 0;
    }
    if (volume >= 0)
        volume_ = std::min(volume, 100);
    if (pan >= -100)
        pan_ = std::min(pan, 100);
}

void Stream::attributes(DWORD& frequency, DWORD& volume, int& pan)
{
    std::lock_guard lock(mutex_);
    frequency = frequency_;
    volume = DWORD(std::lround(volume_));
    pan = pan_;
}

void Stream::slide(int frequency, int volume, int pan, DWORD milliseconds)
{
    std::lock_guard lock(mutex_);
    slideFromFrequency_ = frequency_;
    slideToFrequency_ = frequency < 0 ? frequency_ : frequency == 0 ? 44100 : DWORD(frequency);
    slideFromVolume_ = volume_;
    slideToVolume_ = volume >= 0 ? std::min(volume, 100) : volume_;
    slideFromPan_ = pan_;
    slideToPan_ = pan >= -100 ? std::min(pan, 100) : pan_;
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

long Stream::decode(void* buffer, std::size_t bytes, const std::function<void()>& waitHook)
{
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Playing)
            return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    std::size_t wanted = bytes;
    for (;;) {
        const ReadAhead::Wait wait = readAhead_->waitFor(bytes, std::chrono::milliseconds(20));
        if (gone_)
            return -1;
        if (wait.settled)
            break;
        if (std::chrono::steady_clock::now() - start >= kHandOutAfter) {
            // The drive is slow: hand out what is there rather than let it wait for the rest.
            const std::size_t frames = std::min(readAhead_->available(), bytes) / kBytesPerFrame;
            if (frames > 0) {
                wanted = frames * kBytesPerFrame;
                break;
            }
        }
        // Let the caller keep its windows alive. No lock is held here.
        if (waitHook)
            waitHook();
    }
    std::shared_ptr<EncoderProcess> encoder;
    long n = 0;
    {
        std::lock_guard lock(mutex_);
        n = readAhead_->peek(buffer, wanted);
        if (n < 0) {
            decodeFailed_ = true;
            return -1;
        }
        readAhead_->consume(std::size_t(n));
        encoder = encoder_;
    }
    // Feeding may wait for a slow encoder: no lock is held, and the wait hook keeps windows alive.
    if (n > 0 && encoder)
        encoder->feed(buffer, std::size_t(n), waitHook);
    return n;
}

void Stream::attachEncoder(std::unique_ptr<EncoderProcess> encoder)
{
    std::lock_guard lock(mutex_);
    encoder_ = std::move(encoder);
}

std::shared_ptr<EncoderProcess> Stream::detachEncoder()
{
    std::lock_guard lock(mutex_);
    return std::move(encoder_);
}

std::shared_ptr<EncoderProcess> Stream::encoder()
{
    std::lock_guard lock(mutex_);
    return encoder_;
}

bool Stream::hasEncoder()
{
    std::lock_guard lock(mutex_);
    return encoder_ != nullptr;
}

void Stream::applySlide(std::vector<PendingNotification>& due)
{
    if (!sliding_)
        return;
    const double t = double(std::min(slideDone_, slideFrames_)) / double(slideFrames_);
    volume_ = slideFromVolume_ + (slideToVolume_ - slideFromVolume_) * t;
    pan_ = int(std::lround(slideFromPan_ + (slideToPan_ - slideFromPan_) * t));
    frequency_ =
        DWORD(std::lround(slideFromFrequency_ + (double(slideToFrequency_) - double(slideFromFrequency_)) * t));
    if (slideDone_ >= slideFrames_) {
        sliding_ = false;
        fire(kSyncSlide, due);
    }
    ++slideDone_;
}

void Stream::mixFrame(std::int32_t* mix, std::int16_t left, std::int16_t right, std::vector<PendingNotification>& due)
{
    applySlide(due);
    mix[0] += scaleSample(left, volume_, pan_, false);
    mix[1] += scaleSample(right, volume_, pan_, true);
}

std::size_t Stream::renderResampled(std::int32_t* mix, std::size_t frames, std::vector<PendingNotification>& due,
                                    std::uint64_t& startPosition)
{
    // Linear interpolation between source frames; the reader is moved back to the first frame
    // not yet passed, and the fraction beyond it is kept for the next period.
    const double step = double(frequency_) / 44100.0;
    const std::uint64_t startFrame = readAhead_->position() / kBytesPerFrame;
    startPosition = startFrame * kBytesPerFrame;
    const std::size_t need = std::size_t(std::floor(phase_ + double(frames - 1) * step)) + 2;
    std::vector<std::int16_t> source(need * 2);
    const long got = readAhead_->peek(source.data(), need * kBytesPerFrame);
    if (got < 0)
        return SIZE_MAX;
    const std::size_t available = std::size_t(got) / kBytesPerFrame;
    std::size_t produced = 0;
    double x = phase_;
    for (; produced < frames; ++produced) {
        const auto i = std::size_t(x);
        if (i >= available)
            break;
        const double t = x - double(i);
        const std::size_t j = i + 1 < available ? i + 1 : i;
        auto at = [&](std::size_t frame, int c) { return double(source[frame * 2 + std::size_t(c)]); };
        mixFrame(mix + produced * 2, std::int16_t(std::lround(at(i, 0) + (at(j, 0) - at(i, 0)) * t)),
                 std::int16_t(std::lround(at(i, 1) + (at(j, 1) - at(i, 1)) * t)), due);
        x = phase_ + double(produced + 1) * step;
    }
    const double consumed = phase_ + double(produced) * step;
    const auto advance = std::min<std::size_t>(std::size_t(consumed), available);
    phase_ = advance == available ? 0 : consumed - double(advance);
    readAhead_->consume(advance * kBytesPerFrame);
    return produced;
}

std::size_t Stream::render(std::int32_t* mix, std::size_t frames, std::uint64_t outputFrame,
                           std::vector<PendingNotification>& due)
{
    std::lock_guard lock(mutex_);
    if (state_ != State::Playing || renderedAll_)
        return 0;
    std::uint64_t start = readAhead_->position();
    std::size_t produced = 0;
    if (frequency_ == 44100 && phase_ == 0) {
        // The disc's own rate: samples pass through untouched apart from volume and pan. What has
        // not been read yet (the drive is stalling) is simply not played yet.
        std::vector<std::int16_t> samples(frames * 2);
        const long got = readAhead_->peek(samples.data(), frames * kBytesPerFrame);
        produced = got < 0 ? SIZE_MAX : std::size_t(got) / kBytesPerFrame;
        if (got >= 0)
            readAhead_->consume(produced * kBytesPerFrame);
        for (std::size_t i = 0; got >= 0 && i < produced; ++i)
            mixFrame(mix + i * 2, samples[i * 2], samples[i * 2 + 1], due);
    } else {
        produced = renderResampled(mix, frames, due, start);
    }
    if (produced == SIZE_MAX) {
        // The disc could not be read (it may have left the drive): the stream stops.
        basePosition_ = positionLocked(outputFrame);
        marks_.clear();
        state_ = State::Stopped;
        fire(kSyncCdError, due);
        return 0;
    }
    const std::uint64_t end = readAhead_->position();
    if (produced > 0)
        marks_.push_back({outputFrame, produced, start, end});
    while (marks_.size() > 64)
        marks_.pop_front();
    if (end >= length_) {
        renderedAll_ = true;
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
    if (autoFree())
        gone_ = true;
    return true;
}

} // namespace bass
