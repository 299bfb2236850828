// The rip job's speed and time left, on a clock the test moves: a steady drive, one that stalls
// and resumes, a job of several tracks, a track read twice.
#include "rip/RipPace.h"

#include <gtest/gtest.h>

namespace {

using rip::RipPace;

constexpr std::int64_t kSecond = RipPace::kBytesPerSecond; // one second of audio

// Reads at `speed` times the audio's speed from `fromMs` for `ms`, sampled every 500 ms.
std::int64_t readSteadily(RipPace& pace, std::int64_t fromMs, std::int64_t ms, double speed, std::int64_t& position)
{
    for (std::int64_t at = fromMs + 500; at <= fromMs + ms; at += 500) {
        position += std::int64_t(speed * double(kSecond) / 2.0);
        pace.sample(at, position);
    }
    return fromMs + ms;
}

TEST(RipPaceTest, ASteadyDriveShowsItsSpeedAfterTheFirstSecondAndTheTimeLeft)
{
    RipPace pace(100 * kSecond); // one track of 100 s
    pace.startTrack(100 * kSecond);
    EXPECT_FALSE(pace.speed(0));
    pace.sample(0, 0);
    std::int64_t position = 0;
    pace.sample(500, position += 4 * kSecond);
    // Half a second of reading: no guess yet.
    EXPECT_FALSE(pace.speed(500));
    EXPECT_FALSE(pace.secondsLeft(500));
    const std::int64_t now = readSteadily(pace, 500, 3500, 8.0, position); // 4 s at 8x: 32 s read
    ASSERT_TRUE(pace.speed(now));
    EXPECT_NEAR(*pace.speed(now), 8.0, 0.01);
    EXPECT_EQ(rip::speedText(*pace.speed(now)), QStringLiteral("8.0x"));
    // 68 s of audio left at 8x.
    EXPECT_EQ(pace.secondsLeft(now), 9);
}

TEST(RipPaceTest, AStallShowsAFallingSpeedAndAResumedReadARisingOne)
{
    RipPace pace(200 * kSecond);
    pace.startTrack(200 * kSecond);
    std::int64_t position = 0;
    pace.sample(0, position);
    std::int64_t now = readSteadily(pace, 0, 10000, 10.0, position);
    EXPECT_NEAR(*pace.speed(now), 10.0, 0.01);
    // A read that does not return brings no samples at all: the speed falls with the clock alone.
    EXPECT_NEAR(*pace.speed(now + 2000), 6.0, 0.01);

    // The drive stops delivering: the same position, sample after sample.
    std::optional<double> before = pace.speed(now);
    for (int tick = 0; tick < 10; ++tick) {
        now += 500;
        pace.sample(now, position);
        const std::optional<double> speed = pace.speed(now);
        ASSERT_TRUE(speed);
        EXPECT_LT(*speed, *before) << "after " << (tick + 1) * 500 << " ms of stall";
        before = speed;
    }
    EXPECT_EQ(*pace.speed(now), 0.0);
    EXPECT_FALSE(pace.secondsLeft(now)) << "no time left is known at a standstill";
    // No samples at all (a read that does not return): the speed falls with the clock alone.
    EXPECT_EQ(*pace.speed(now + 3000), 0.0);

    // Reading again at 4x: the speed rises towards it.
    now = readSteadily(pace, now, 2000, 4.0, position);
    const double rising = *pace.speed(now);
    EXPECT_GT(rising, 0.0);
    EXPECT_LT(rising, 4.0);
    now = readSteadily(pace, now, 5000, 4.0, position);
    EXPECT_NEAR(*pace.speed(now), 4.0, 0.01);
    ASSERT_TRUE(pace.secondsLeft(now));
}

TEST(RipPaceTest, SeveralTracksAddUpAndTheTimeLeftCoversTheWholeJob)
{
    // Three tracks of 40 s, 20 s and 60 s.
    RipPace pace(120 * kSecond);
    pace.startTrack(40 * kSecond);
    // Before the track's stream exists nothing is read and no speed starts.
    pace.sample(0, std::nullopt);
    EXPECT_FALSE(pace.speed(2000));
    std::int64_t position = 0;
    pace.sample(1000, position);
    std::int64_t now = readSteadily(pace, 1000, 5000, 8.0, position); // the whole first track
    EXPECT_EQ(position, 40 * kSecond);
    // 80 s left at 8x.
    EXPECT_EQ(pace.secondsLeft(now), 10);

    // The second track's stream starts at 0: the speed carries on, not from zero.
    pace.startTrack(20 * kSecond);
    pace.sample(now += 200, std::nullopt); // between the streams
    position = 0;
    now = readSteadily(pace, now, 1000, 8.0, position); // 8 s of it
    // Over the last 5 s: 40 s of audio in 5.2 s, the pause between the streams included.
    EXPECT_NEAR(*pace.speed(now), 40.0 / 5.2, 0.01);
    now = readSteadily(pace, now, 1500, 8.0, position); // the rest of it
    // A read that runs past the track's end counts up to the end only.
    pace.sample(now, 20 * kSecond + 4096);
    EXPECT_EQ(pace.secondsLeft(now), 8); // 60 s at 40 s in 5.2 s
    pace.startTrack(60 * kSecond);
    position = 0;
    now = readSteadily(pace, now, 5000, 8.0, position);
    EXPECT_EQ(pace.secondsLeft(now), 3); // 20 s left
}

TEST(RipPaceTest, ATrackReadTwiceCountsBothReads)
{
    RipPace pace(40 * kSecond, 2); // test & copy: 80 s to read
    pace.startTrack(40 * kSecond);
    std::int64_t position = 0;
    pace.sample(0, position);
    std::int64_t now = readSteadily(pace, 0, 5000, 8.0, position); // the test read, whole
    EXPECT_EQ(pace.secondsLeft(now), 5);
    position = 0; // the copy read starts over
    now = readSteadily(pace, now, 2500, 8.0, position);
    EXPECT_NEAR(*pace.speed(now), 8.0, 0.01);
    EXPECT_EQ(pace.secondsLeft(now), 3); // 20 s of the copy left
}

TEST(RipPaceTest, Texts)
{
    EXPECT_EQ(rip::speedText(8.14), QStringLiteral("8.1x"));
    EXPECT_EQ(rip::speedText(0.0), QStringLiteral("0.0x"));
    EXPECT_EQ(rip::speedText(12.96), QStringLiteral("13.0x"));
    EXPECT_EQ(rip::timeLeftText(0), QStringLiteral("0:00"));
    EXPECT_EQ(rip::timeLeftText(245), QStringLiteral("4:05"));
    EXPECT_EQ(rip::timeLeftText(4350), QStringLiteral("72:30"));
}

} // namespace
