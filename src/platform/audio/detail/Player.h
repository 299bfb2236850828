#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The player thread: mixes the playing streams and writes them to the output, paced by the clock
// so that it never runs more than a small lead ahead of what has been heard, even on outputs that
// do not block (ALSA's file and null plugins). The clock also tells each stream what was heard.
// When the output fails for good, every playing stream stops (no end notifications follow) and the
// device-lost routine is posted once to the notification thread; a new output may be handed in.
//
// A device may also stop taking sound without failing (a sound server that hangs, a file plugin
// whose reader stopped): its write never returns. Nothing of the caller's waits for a write: a
// stop, pause or seek that must throw away what is queued while a write is in progress leaves the
// discard to the player thread, and destroying the player waits for its thread a moment only. A
// thread still inside a write then is left to end on its own: it owns what it uses, and ends
// without touching anything else once the write returns.

#include "platform/audio/detail/NotificationThread.h"
#include "platform/audio/detail/SoundOutput.h"
#include "platform/audio/detail/Stream.h"

#include <chrono>
#include <condition_variable>
#include <functional>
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
    // stop or seek is heard at once. Never waits for a write in progress (see above).
    void flushFor(const Stream* stream);
    // Wakes the thread after a stream changed state.
    void poke();
    // Stops every stream in the mix (they stay allocated). Never waits for a write in progress.
    void stopAll();
    // True after the output failed, until a new one is handed in.
    bool outputFailed();
    void replaceOutput(std::unique_ptr<output::SoundOutput> output);

    static constexpr std::size_t kPeriodFrames = 882; // 20 ms
    static constexpr std::uint64_t kLeadFrames = 6615; // at most 150 ms ahead of the ear
    // How long destroying the player waits for its thread before leaving it to end on its own.
    static constexpr std::chrono::milliseconds kJoinLimit{1000};

private:
    using Clock = std::chrono::steady_clock;
    // Everything the player thread uses, shared with it so that it can outlive the player.
    struct State {
        std::unique_ptr<output::SoundOutput> output;
        NotificationThread* notifications; // not used once `quit` is set
        std::function<void()> deviceLost;
        bool outputFailed = false;
        std::mutex outputMutex; // held across a write; taken after `mutex` when both are held
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<std::shared_ptr<Stream>> streams;
        std::uint64_t written = 0;
        std::uint64_t originFrames = 0;
        Clock::time_point originTime = Clock::now();
        bool discardPending = false; // a discard the player thread owes after its write
        bool quit = false;
        bool finished = false; // the thread has left its loop

        std::uint64_t heardLocked(Clock::time_point now) const;
        // With `mutex` held: throws away what is queued beyond what was heard, now when no write is
        // in progress, else right after that write (on the player thread).
        void discardQueuedLocked();
    };
    static void run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace bass
