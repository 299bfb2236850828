#pragma once
// RipPace: how fast a rip job reads and how long it has left, from the read position of the track
// being ripped sampled against a clock (milliseconds, any origin). The speed is audio time read
// per wall-clock time (1x = 176,400 bytes a second) over the last few seconds, so a drive that
// stalls shows a falling speed, never the last good one; there is none before the first second of
// reading. Plain values, no widgets; one owner, any thread.

#include <QString>

#include <cstdint>
#include <deque>
#include <optional>

namespace rip {

class RipPace {
public:
    static constexpr std::int64_t kBytesPerSecond = 176400; // 44.1 kHz, 16 bit, stereo
    static constexpr std::int64_t kWindowMs = 5000; // the speed is measured over this span
    static constexpr std::int64_t kFirstSpeedMs = 1000; // no speed before this much reading

    // `jobBytes`: the audio of every track the job rips; `readsPerTrack`: 2 when every track is read
    // twice (test & copy).
    explicit RipPace(std::int64_t jobBytes, int readsPerTrack = 1);

    // The job's next track (`trackBytes` of audio) starts; the one before, if any, counts as done
    // whether it completed or not.
    void startTrack(std::int64_t trackBytes);
    // At `nowMs` the read of the current track stands at `position` bytes; none when nothing is
    // being read (between reads, or before the track's stream exists): the time still counts. A
    // position below the last one is a further read of the track from its start.
    void sample(std::int64_t nowMs, std::optional<std::int64_t> position);

    // Times the audio's own speed at `nowMs` (8.0 reads eight seconds of audio a second); none
    // before the first second of reading.
    std::optional<double> speed(std::int64_t nowMs) const;
    // Whole seconds the job has left at `nowMs`, at the present speed; none without a speed above 0.
    std::optional<std::int64_t> secondsLeft(std::int64_t nowMs) const;

private:
    struct Point {
        std::int64_t ms;
        std::int64_t read; // bytes read by the job up to then
    };

    const std::int64_t jobWork_; // bytes the job reads in all: jobBytes times the reads per track
    const int readsPerTrack_;
    bool inTrack_ = false;
    std::int64_t trackBytes_ = 0;
    std::int64_t doneWork_ = 0; // bytes of work of the finished tracks
    std::int64_t trackRead_ = 0; // bytes read of the current track, all its reads
    std::int64_t lastPosition_ = 0; // of the current read
    std::int64_t read_ = 0; // bytes read by the job
    std::optional<std::int64_t> firstReadMs_;
    std::deque<Point> points_; // oldest first; the first one lies at or before the window's start
};

// "8.1x": one decimal.
QString speedText(double speed);
// "4:05", "0:07", "72:30": minutes and two-digit seconds.
QString timeLeftText(std::int64_t seconds);

} // namespace rip
