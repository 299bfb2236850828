#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The player thread: mixes the playing streams and writes them to the output, paced by the clock
// so that it never runs more than a small lead ahead of what has been heard, even on outputs that
// do not block (ALSA's file and null plugins). The clock also tells each stream what was heard.
// When the output fails for good, every playing stream stops (no end notifications follow) and the
// device-lost routine is posted once to the notification thread; a new output may be handed in.

#include "platform/audio/detail/NotificationThread.h"
#include "platform/audio/detail/SoundOutput.h"
#include "platform/audio/detail/Stream.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bass {

class Player {
public:
    // `deviceLost` runs on the notification thread after the output has failed.
    Player(std::unique_ptr<output::SoundOutput> output, NotificationThread& notifications,
           std::function<void()> deviceLost);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Output frames heard so far.
    std::uint64_t heardFrames();
    // Adds a stream to the mix (it renders while it is playing).
    void add(std::shared_ptr<Stream> stream);
    void remove(const Stream* stream);
    // Throws away what is queued in the output when no other stream is playing, so that a pause,
    // stop or seek is heard at once.
    void flushFor(const Stream* stream);
    // Wakes the thread after a stream changed state.
    void poke();
    // Stops every stream in the mix (they stay allocated).
    void stopAll();
    // True after the output failed, until a new one is handed in.
    bool outputFailed();
    void replaceOutput(std::unique_ptr<output::SoundOutput> output);

    static constexpr std::size_t kPeriodFrames = 882; // 20 ms
    static constexpr std::uint64_t kLeadFrames = 6615; // at most 150 ms ahead of the ear

private:
    using Clock = std::chrono::steady_clock;
    std::uint64_t heardLocked(Clock::time_point now) const;
    void run();

    std::unique_ptr<output::SoundOutput> output_;
    NotificationThread& notifications_;
    const std::function<void()> deviceLost_;
    bool outputFailed_ = false;
    std::mutex outputMutex_; // taken after mutex_ when both are held
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<Stream>> streams_;
    std::uint64_t written_ = 0;
    std::uint64_t originFrames_ = 0;
    Clock::time_point originTime_ = Clock::now();
    bool quit_ = false;
    std::thread thread_;
};

} // namespace bass
