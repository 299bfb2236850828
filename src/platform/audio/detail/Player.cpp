#include "platform/audio/detail/Player.h"

#include <algorithm>

namespace bass {
namespace {
constexpr double kRate = 44100.0;
}

Player::Player(std::unique_ptr<output::SoundOutput> output, NotificationThread& notifications,
               std::function<void()> deviceLost)
    : state_(std::make_shared<State>())
{
    state_->output = std::move(output);
    state_->notifications = &notifications;
    state_->deviceLost = std::move(deviceLost);
    thread_ = std::thread([state = state_] { run(state); });
}

Player::~Player()
{
    std::unique_lock lock(state_->mutex);
    state_->quit = true;
    state_->wake.notify_all();
    const bool ended = state_->wake.wait_for(lock, kJoinLimit, [this] { return state_->finished; });
    lock.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach(); // stuck in a write that may never return; it holds its own state
}

std::uint64_t Player::State::heardLocked(Clock::time_point now) const
{
    const double elapsed = std::chrono::duration<double>(now - originTime).count();
    const auto played = originFrames + std::uint64_t(std::max(0.0, elapsed) * kRate);
    return std::min(played, written);
}

void Player::State::discardQueuedLocked()
{
    const std::uint64_t heard = heardLocked(Clock::now());
    if (heard >= written)
        return;
    std::unique_lock writing(outputMutex, std::try_to_lock);
    if (!writing) {
        discardPending = true;
        return;
    }
    output->discard();
    written = heard;
}

std::uint64_t Player::heardFrames()
{
    std::lock_guard lock(state_->mutex);
    return state_->heardLocked(Clock::now());
}

void Player::add(std::shared_ptr<Stream> stream)
{
    {
        std::lock_guard lock(state_->mutex);
        auto& streams = state_->streams;
        if (std::find(streams.begin(), streams.end(), stream) == streams.end())
            streams.push_back(std::move(stream));
    }
    state_->wake.notify_all();
}

void Player::remove(const Stream* stream)
{
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->streams, [stream](const std::shared_ptr<Stream>& s) { return s.get() == stream; });
}

void Player::flushFor(const Stream* stream)
{
    std::lock_guard lock(state_->mutex);
    for (const auto& other : state_->streams)
        if (other.get() != stream && other->isPlaying())
            return;
    state_->discardQueuedLocked();
}

void Player::poke()
{
    state_->wake.notify_all();
}

void Player::stopAll()
{
    std::vector<std::shared_ptr<Stream>> streams;
    std::uint64_t heard = 0;
    {
        std::lock_guard lock(state_->mutex);
        streams = state_->streams;
        heard = state_->heardLocked(Clock::now());
        state_->discardQueuedLocked();
    }
    for (const auto& stream : streams)
        if (stream->isPlaying())
            stream->stop(heard);
}

bool Player::outputFailed()
{
    std::lock_guard lock(state_->mutex);
    return state_->outputFailed;
}

void Player::replaceOutput(std::unique_ptr<output::SoundOutput> output)
{
    {
        // Only after a failed write: no write is in progress.
        std::lock_guard lock(state_->mutex);
        std::lock_guard outputLock(state_->outputMutex);
        state_->output = std::move(output);
        state_->outputFailed = false;
        state_->discardPending = false;
        state_->originFrames = state_->written;
        state_->originTime = Clock::now();
    }
    state_->wake.notify_all();
}

void Player::run(const std::shared_ptr<State>& state)
{
    State& s = *state;
    std::vector<std::int32_t> mix(kPeriodFrames * 2);
    std::vector<std::int16_t> out(kPeriodFrames * 2);
    std::vector<PendingNotification> due;
    std::unique_lock lock(s.mutex);
    while (!s.quit) {
        if (s.discardPending) {
            s.discardPending = false;
            s.discardQueuedLocked();
        }
        std::vector<std::shared_ptr<Stream>> playing;
        for (const auto& stream : s.streams)
            if (!s.outputFailed && stream->isPlaying())
                playing.push_back(stream);
        if (playing.empty()) {
            s.wake.wait(lock);
            continue;
        }

        // Keep no more than the lead queued ahead of the ear.
        const Clock::time_point now = Clock::now();
        if (s.heardLocked(now) >= s.written) {
            s.originFrames = s.written;
            s.originTime = now;
        }
        const std::uint64_t heard = s.heardLocked(now);
        if (s.written - heard + kPeriodFrames > kLeadFrames) {
            const double wait = double(s.written - heard + kPeriodFrames - kLeadFrames) / kRate;
            s.wake.wait_for(lock, std::chrono::duration<double>(wait));
            continue; // look again: the wait may have ended early, or the streams changed
        }

        const std::uint64_t outputFrame = s.written;
        lock.unlock();
        std::fill(mix.begin(), mix.end(), 0);
        std::size_t produced = 0;
        for (const auto& stream : playing)
            produced = std::max(produced, stream->render(mix.data(), kPeriodFrames, outputFrame, due));
        for (std::size_t i = 0; i < produced * 2; ++i)
            out[i] = std::int16_t(std::clamp<std::int32_t>(mix[i], INT16_MIN, INT16_MAX));
        bool writeFailed = false;
        if (produced > 0) {
            // May block for as long as the device takes, even for ever: no other lock is held.
            std::lock_guard output(s.outputMutex);
            writeFailed = !s.output->write(out.data(), produced);
        }
        lock.lock();
        if (s.quit)
            break; // the player is gone (perhaps long ago): nothing more is posted or played
        if (writeFailed) {
            // The device is gone: nothing more is heard, so nothing may go on "playing".
            s.outputFailed = true;
            const std::uint64_t heardNow = s.heardLocked(Clock::now());
            for (const auto& stream : playing)
                stream->stop(heardNow);
            due.clear();
            if (s.deviceLost)
                s.notifications->post(s.deviceLost);
            continue;
        }
        s.written += produced;

        const std::uint64_t heardNow = s.heardLocked(Clock::now());
        bool finished = false;
        for (const auto& stream : playing)
            finished = stream->finishIfHeard(heardNow, due) || finished;
        if (finished)
            std::erase_if(s.streams, [](const std::shared_ptr<Stream>& stream) { return stream->gone(); });
        for (PendingNotification& note : due)
            s.notifications->post([note = std::move(note)] { note.routine(note.sync, note.channel, 0, note.user); });
        due.clear();

        if (produced == 0) {
            // Everything has been rendered: sleep until the rest is heard or something changes.
            const double wait = std::max(0.001, double(s.written - heardNow) / kRate);
            s.wake.wait_for(lock, std::chrono::duration<double>(std::min(wait, 0.02)));
        }
    }
    s.finished = true;
    s.wake.notify_all();
}

} // namespace bass
