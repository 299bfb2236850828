#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// One CD stream (channel): a track read ahead on its own reader thread, plus the channel's state,
// attributes, notifications and an optional command-line encoder. Play streams are rendered by the
// player thread; decoding streams are read by their caller. Member functions lock the stream
// briefly and never wait for the disc while holding the lock: they take what the read-ahead holds
// (render), move it (seek, pause, stop), or wait on it with no lock held (decode).

#include "platform/audio/AudioTypes.h"
#include "platform/audio/detail/ReadAhead.h"
#include "platform/audio/detail/TrackReader.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace bass {

class EncoderProcess;

inline constexpr DWORD kFlagFreeOld = 0x10000;
inline constexpr DWORD kFlagAutoFree = 0x40000;
inline constexpr DWORD kFlagDecode = 0x200000;
inline constexpr DWORD kSyncOneTime = 0x80000000;
inline constexpr DWORD kSyncTypeMask = 0x00FFFFFF; // the notification type without its flags

// A notification to deliver: the routine and its four values.
struct PendingNotification {
    SyncProc routine;
    HSYNC sync = 0;
    DWORD channel = 0;
    DWORD user = 0;
};

// Scales one sample by a volume (0..100) and a pan (-100..100) the way the output does: the
// channel away from the pan side is attenuated linearly, the result truncated toward zero.
std::int16_t scaleSample(std::int16_t sample, double volume, int pan, bool rightChannel);

class Stream {
public:
    // Play streams read ahead kPlayLeadBytes and keep kPlayHistoryBytes behind; decoding streams
    // read ahead kDecodeLeadBytes.
    Stream(HSTREAM handle, DWORD drive, DWORD flags, std::unique_ptr<cd::TrackReader> reader);
    ~Stream();

    static constexpr std::size_t kPlayLeadBytes = 441000; // 2.5 s
    static constexpr std::size_t kPlayHistoryBytes = 176400; // 1 s
    static constexpr std::size_t kDecodeLeadBytes = 352800; // 2 s

    // The reader thread's side. Its thread holds it while it reads, so freeing a stream never
    // waits for a disc read.
    const std::shared_ptr<ReadAhead>& readAhead() const { return readAhead_; }

    HSTREAM handle() const { return handle_; }
    DWORD drive() const { return drive_; }
    DWORD flags() const { return flags_; }
    bool isDecoding() const { return (flags_ & kFlagDecode) != 0; }
    bool autoFree() const { return (flags_ & kFlagAutoFree) != 0; }
    std::uint64_t length() const { return length_; }
    // The reader's counts of re-read and skipped sectors (updated by the reader thread; atomic).
    const std::shared_ptr<const cd::ReadCounters>& readCounters() const { return readCounters_; }

    // Set once the stream has freed itself (auto-free after its end); the library then forgets it.
    bool gone() const { return gone_; }
    void markGone() { gone_ = true; }

    // --- state ------------------------------------------------------------------------------
    DWORD activity(std::uint64_t heardFrames);
    void startPlaying(bool fromStart);
    void pause(std::uint64_t heardFrames);
    void resume();
    void stop(std::uint64_t heardFrames);
    bool isPlaying();
    bool isPaused();

    // --- position ---------------------------------------------------------------------------
    // For a play stream: the byte heard at output frame `heardFrames`; for a decoding stream: the
    // bytes delivered so far.
    std::uint64_t position(std::uint64_t heardFrames);
    // False (position error) beyond the end.
    bool setPosition(std::uint64_t bytes);

    // --- attributes -------------------------------------------------------------------------
    // Frequency in Hz (-1 unchanged, 0 the disc's 44,100): a play stream is resampled to it, so
    // it plays faster or slower; decoding streams deliver the disc's samples unchanged.
    void setAttributes(int frequency, int volume, int pan);
    void attributes(DWORD& frequency, DWORD& volume, int& pan);
    void slide(int frequency, int volume, int pan, DWORD milliseconds);

    // --- notifications ----------------------------------------------------------------------
    HSYNC addSync(HSYNC sync, DWORD type, SyncProc routine, DWORD user);

    // --- decoding ---------------------------------------------------------------------------
    // Reads for a decoding stream (and feeds the attached encoder): waits, holding no lock, until
    // `bytes` bytes are read ahead or the track ends, calling `waitHook` (when set) about every
    // 20 ms meanwhile. What has been read (and verified) is handed out as it comes: once
    // kHandOutAfter has passed, a wait ends with the whole frames there are. Returns the bytes
    // delivered (fewer at the end or after such a wait, 0 after the end), -1 after a read error
    // or when the stream was freed during the wait. Caller's thread.
    long decode(void* buffer, std::size_t bytes, const std::function<void()>& waitHook);
    static constexpr std::chrono::milliseconds kHandOutAfter{250};
    // True when the disc has left the drive (a failed read was not a sector's fault).
    bool discRemoved() const { return readAhead_->discRemoved(); }
    void attachEncoder(std::unique_ptr<EncoderProcess> encoder);
    std::shared_ptr<EncoderProcess> detachEncoder();
    std::shared_ptr<EncoderProcess> encoder(); // the attached encoder, left attached; null when none
    bool hasEncoder();

    // --- rendering (player thread) ----------------------------------------------------------
    // Adds up to `frames` frames into `mix` (stereo, 32-bit sums) as output frames starting at
    // `outputFrame`. Returns the frames produced. Notifications due are appended to `due`.
    std::size_t render(std::int32_t* mix, std::size_t frames, std::uint64_t outputFrame,
                       std::vector<PendingNotification>& due);
    // After the output has played up to `heardFrames`: ends the stream when all of it was heard.
    // Returns true when the stream has just ended (and freed itself if it auto-frees).
    bool finishIfHeard(std::uint64_t heardFrames, std::vector<PendingNotification>& due);

private:
    enum class State { Stopped, Playing, Paused };
    // Output frames [outputFrame, outputFrame + frames) played the stream's bytes [position, endPosition).
    struct Mark {
        std::uint64_t outputFrame;
        std::uint64_t frames;
        std::uint64_t position;
        std::uint64_t endPosition;
    };
    struct Sync {
        HSYNC handle;
        DWORD type;
        SyncProc routine;
        DWORD user;
    };

    std::uint64_t positionLocked(std::uint64_t heardFrames) const;
    void applySlide(std::vector<PendingNotification>& due);
    void mixFrame(std::int32_t* mix, std::int16_t left, std::int16_t right, std::vector<PendingNotification>& due);
    std::size_t renderResampled(std::int32_t* mix, std::size_t frames, std::vector<PendingNotification>& due,
                                std::uint64_t& startPosition);
    void fire(DWORD type, std::vector<PendingNotification>& due);

    const HSTREAM handle_;
    const DWORD drive_;
    const DWORD flags_;
    const std::uint64_t length_;
    const std::shared_ptr<const cd::ReadCounters> readCounters_; // before readAhead_, which takes the reader
    std::atomic<bool> gone_{false};
    const std::shared_ptr<ReadAhead> readAhead_;

    std::mutex mutex_;
    bool decodeFailed_ = false; // a decode returned the read error
    State state_ = State::Stopped;
    double volume_ = 100.0;
    int pan_ = 0;
    DWORD frequency_ = 44100;
    double phase_ = 0; // fraction of a source frame already played when resampling
    bool sliding_ = false;
    DWORD slideFromFrequency_ = 0, slideToFrequency_ = 0;
    double slideFromVolume_ = 0, slideToVolume_ = 0;
    int slideFromPan_ = 0, slideToPan_ = 0;
    std::uint64_t slideFrames_ = 0, slideDone_ = 0;
    std::deque<Mark> marks_;
    std::uint64_t basePosition_ = 0;
    bool renderedAll_ = false;
    std::uint64_t endOutputFrame_ = 0;
    std::vector<Sync> syncs_;
    std::shared_ptr<EncoderProcess> encoder_; // shared with a decode that is feeding it
};

} // namespace bass
