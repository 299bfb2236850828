#include "platform/audio/detail/Player.h"

#include <algorithm>

namespace bass {
namespace {
constexpr double kRate = 44100.0;
}

Player::Player(std::unique_ptr<output::SoundOutput> output, NotificationThread& notifications,
               std::function<void()> deviceLost)
    : output_(std::move(output))
    , notifications_(notifications)
    , deviceLost_(std::move(deviceLost))
    , thread_([this] { run(); })
{
}

Player::~Player()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t Player::heardLocked(Clock::time_point now) const
{
    const double elapsed = std::chrono::duration<double>(now - originTime_).count();
    const auto played = originFrames_ + std::uint64_t(std::max(0.0, elapsed) * kRate);
    return std::min(played, written_);
}

std::uint64_t Player::heardFrames()
{
    std::lock_guard lock(mutex_);
    return heardLocked(Clock::now());
}

void Player::add(std::shared_ptr<Stream> stream)
{
    {
        std::lock_guard lock(mutex_);
        if (std::find(streams_.begin(), streams_.end(), stream) == streams_.end())
            streams_.push_back(std::move(stream));
    }
    wake_.notify_all();
}

void Player::remove(const Stream* stream)
{
    std::lock_guard lock(mutex_);
    std::erase_if(streams_, [stream](const std::shared_ptr<Stream>& s) { return s.get() == stream; });
}

void Player::flushFor(const Stream* stream)
{
    std::lock_guard lock(mutex_);
    for (const auto& other : streams_)
        if (other.get() != stream && other->isPlaying())
            return;
    const std::uint64_t heard = heardLocked(Clock::now());
    if (heard < written_) {
        std::lock_guard output(outputMutex_);
        output_->discard();
        written_ = heard;
    }
}

void Player::poke()
{
    wake_.notify_all();
}

void Player::stopAll()
{
    std::vector<std::shared_ptr<Stream>> streams;
    std::uint64_t heard = 0;
    {
        std::lock_guard lock(mutex_);
        streams = streams_;
        heard = heardLocked(Clock::now());
        if (heard < written_) {
            std::lock_guard output(outputMutex_);
            output_->discard();
            written_ = heard;
        }
    }
    for (const auto& stream : streams)
        if (stream->isPlaying())
            stream->stop(heard);
}

bool Player::outputFailed()
{
    std::lock_guard lock(mutex_);
    return outputFailed_;
}

void Player::replaceOutput(std::unique_ptr<output::SoundOutput> output)
{
    {
        std::lock_guard lock(mutex_);
        std::lock_guard outputLock(outputMutex_);
        output_ = std::move(output);
        outputFailed_ = false;
        originFrames_ = written_;
        originTime_ = Clock::now();
    }
    wake_.notify_all();
}

void Player::run()
{
    std::vector<std::int32_t> mix(kPeriodFrames * 2);
    std::vector<std::int16_t> out(kPeriodFrames * 2);
    std::vector<PendingNotification> due;
    std::unique_lock lock(mutex_);
    while (!quit_) {
        std::vector<std::shared_ptr<Stream>> playing;
        for (const auto& stream : streams_)
            if (!outputFailed_ && stream->isPlaying())
                playing.push_back(stream);
        if (playing.empty()) {
            wake_.wait(lock);
            continue;
        }

        // Keep no more than the lead queued ahead of the ear.
        const Clock::time_point now = Clock::now();
        if (heardLocked(now) >= written_) {
            originFrames_ = written_;
            originTime_ = now;
        }
        const std::uint64_t heard = heardLocked(now);
        if (written_ - heard + kPeriodFrames > kLeadFrames) {
            const double wait = double(written_ - heard + kPeriodFrames - kLeadFrames) / kRate;
            wake_.wait_for(lock, std::chrono::duration<double>(wait));
            continue; // look again: the wait may have ended early, or the streams changed
        }

        const std::uint64_t outputFrame = written_;
        lock.unlock();
        std::fill(mix.begin(), mix.end(), 0);
        std::size_t produced = 0;
        for (const auto& stream : playing)
            produced = std::max(produced, stream->render(mix.data(), kPeriodFrames, outputFrame, due));
        for (std::size_t i = 0; i < produced * 2; ++i)
            out[i] = std::int16_t(std::clamp<std::int32_t>(mix[i], INT16_MIN, INT16_MAX));
        bool writeFailed = false;
        if (produced > 0) {
            std::lock_guard output(outputMutex_);
            writeFailed = !output_->write(out.data(), produced);
        }
        lock.lock();
        if (writeFailed) {
            // The device is gone: nothing more is heard, so nothing may go on "playing".
            outputFailed_ = true;
            const std::uint64_t heardNow = heardLocked(Clock::now());
            for (const auto& stream : playing)
                stream->stop(heardNow);
            due.clear();
            if (deviceLost_)
                notifications_.post(deviceLost_);
            continue;
        }
        written_ += produced;

        const std::uint64_t heardNow = heardLocked(Clock::now());
        bool finished = false;
        for (const auto& stream : playing)
            finished = stream->finishIfHeard(heardNow, due) || finished;
        if (finished)
            std::erase_if(streams_, [](const std::shared_ptr<Stream>& s) { return s->gone(); });
        for (PendingNotification& note : due)
            notifications_.post([note = std::move(note)] { note.routine(note.sync, note.channel, 0, note.user); });
        due.clear();

        if (produced == 0) {
            // Everything has been rendered: sleep until the rest is heard or something changes.
            const double wait = std::max(0.001, double(written_ - heardNow) / kRate);
            wake_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 0.02)));
        }
    }
}

} // namespace bass
