// Playback through ALSA, captured with ALSA's file plugin: what is heard, at which volume and pan,
// and the notifications that arrive on the library's thread.

#include "AlsaCapture.h"
#include "TestImages.h"
#include "platform/audio/SystemAudioLibrary.h"

#include <alsa/asoundlib.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using namespace bass;
using namespace std::chrono_literals;

// Counts the calls of a notification routine and remembers the thread it ran on.
class NotificationRecorder {
public:
    SyncProc routine()
    {
        return [this](HSYNC, DWORD channel, DWORD, DWORD user) {
            std::lock_guard lock(mutex_);
            ++calls_;
            channel_ = channel;
            user_ = user;
            thread_ = std::this_thread::get_id();
            arrived_.notify_all();
        };
    }
    bool waitForCall(std::chrono::seconds limit = 20s)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, limit, [this] { return calls_ > 0; });
    }
    int calls()
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::thread::id thread()
    {
        std::lock_guard lock(mutex_);
        return thread_;
    }
    DWORD user()
    {
        std::lock_guard lock(mutex_);
        return user_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int calls_ = 0;
    DWORD channel_ = 0;
    DWORD user_ = 0;
    std::thread::id thread_;
};

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(images_.isValid());
        discs_ = audiotest::writeTestImages(images_.path().toStdString());
        library_ = createSystemAudioLibrary(images_.path().toStdString(), {images_.path().toStdString()}, false);
    }

    // Plays track `track` of drive 0 to its end and returns the sound captured.
    std::string playToEnd(DWORD track, int volume, int pan, int frequency = -1)
    {
        EXPECT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr)) << library_->errorGetCode();
        const HSTREAM stream = library_->cdStreamCreate(0, track, kStreamPlayAutoFreeReplace);
        EXPECT_NE(stream, 0u);
        EXPECT_TRUE(library_->channelSetAttributes(stream, frequency, volume, pan));
        NotificationRecorder end;
        EXPECT_NE(library_->channelSetSync(stream, kSyncEnd, 0, end.routine(), 7), 0u);
        EXPECT_TRUE(library_->streamPlay(stream, 1, 0));
        EXPECT_TRUE(end.waitForCall());
        EXPECT_TRUE(library_->free());
        return capture_.captured();
    }

    audiotest::AlsaCapture capture_;
    QTemporaryDir images_;
    std::vector<audiotest::TestImage> discs_;
    std::unique_ptr<AudioLibrary> library_;
};

std::int16_t sampleAt(const std::string& pcm, std::size_t index)
{
    std::int16_t value = 0;
    std::memcpy(&value, pcm.data() + index * 2, 2);
    return value;
}

TEST_F(PlaybackTest, InitialisesOnceAndRefusesOtherDevices)
{
    EXPECT_FALSE(library_->init(2, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(library_->errorGetCode(), kErrDevice);
    ASSERT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(library_->errorGetCode(), kErrOk);
    EXPECT_FALSE(library_->init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(library_->errorGetCode(), kErrAlready);
    EXPECT_EQ(library_->getVolume(), 100); // the file device has no mixer: full volume
    EXPECT_TRUE(library_->stop());
    EXPECT_TRUE(library_->free());
    EXPECT_FALSE(library_->free());
    EXPECT_EQ(library_->errorGetCode(), kErrNotInitialized);
}

TEST_F(PlaybackTest, AtFullVolumeAndCentrePanTheCapturedSoundIsTheTrack)
{
    const std::string captured = playToEnd(1, 100, 0);
    EXPECT_EQ(captured.size(), discs_[0].disc.tracks[1].sectors.size());
    EXPECT_TRUE(captured == audiotest::trackBytes(discs_[0].disc, 1));
}

struct Gain {
    int volume;
    int pan;
};

class PlaybackGainTest : public PlaybackTest, public ::testing::WithParamInterface<Gain> { };

TEST_P(PlaybackGainTest, VolumeScalesBothSidesAndPanAttenuatesTheOtherSide)
{
    const Gain gain = GetParam();
    const std::string source = audiotest::trackBytes(discs_[0].disc, 1);
    const std::string captured = playToEnd(1, gain.volume, gain.pan);
    ASSERT_EQ(captured.size(), source.size());
    const double left = gain.volume / 100.0 * (gain.pan > 0 ? (100 - gain.pan) / 100.0 : 1.0);
    const double right = gain.volume / 100.0 * (gain.pan < 0 ? (100 + gain.pan) / 100.0 : 1.0);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < source.size() / 2; ++i) {
        const double factor = i % 2 == 0 ? left : right;
        const auto expected = std::int16_t(std::trunc(sampleAt(source, i) * factor));
        mismatches += sampleAt(captured, i) != expected;
    }
    EXPECT_EQ(mismatches, 0u);
}

INSTANTIATE_TEST_SUITE_P(Gains, PlaybackGainTest,
                         ::testing::Values(Gain{50, 0}, Gain{100, -40}, Gain{30, 70}, Gain{0, 0}, Gain{100, 100}));

TEST_F(PlaybackTest, FrequencyChangesTheSpeed)
{
    const std::string source = audiotest::trackBytes(discs_[0].disc, 1);
    const std::string captured = playToEnd(1, 100, 0, 88200);
    // Twice the disc's rate: every second frame of the track, so half as long.
    ASSERT_EQ(captured.size(), source.size() / 2);
    std::size_t mismatches = 0;
    for (std::size_t frame = 0; frame < captured.size() / 4; ++frame)
        mismatches += std::memcmp(captured.data() + frame * 4, source.data() + frame * 8, 4) != 0;
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(PlaybackTest, AttributesOutOfRangeAreRefused)
{
    ASSERT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = library_->cdStreamCreate(0, 1, kStreamPlayAutoFreeReplace);
    EXPECT_FALSE(library_->channelSetAttributes(stream, 50, -1, -101));
    EXPECT_EQ(library_->errorGetCode(), kErrFrequency);
    EXPECT_FALSE(library_->channelSetAttributes(stream, -1, 101, -101));
    EXPECT_EQ(library_->errorGetCode(), kErrIllegalParam);
    EXPECT_FALSE(library_->channelSetAttributes(stream, -1, -1, -102));
    EXPECT_EQ(library_->errorGetCode(), kErrIllegalParam);
    ASSERT_TRUE(library_->channelSetAttributes(stream, 22050, 40, -30));
    ASSERT_TRUE(library_->channelSetAttributes(stream, -1, -1, -101)); // all unchanged
    DWORD frequency = 0, volume = 0;
    int pan = 0;
    ASSERT_TRUE(library_->channelGetAttributes(stream, &frequency, &volume, &pan));
    EXPECT_EQ(frequency, 22050u);
    EXPECT_EQ(volume, 40u);
    EXPECT_EQ(pan, -30);
}

TEST_F(PlaybackTest, EndNotificationArrivesOnceOnTheLibraryThreadAndTheStreamFreesItself)
{
    ASSERT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = library_->cdStreamCreate(0, 1, kStreamPlayAutoFreeReplace);
    NotificationRecorder end;
    ASSERT_NE(library_->channelSetSync(stream, kSyncEnd, 0, end.routine(), 42), 0u);
    ASSERT_TRUE(library_->streamPlay(stream, 1, 0));
    EXPECT_EQ(library_->channelIsActive(stream), kActivePlaying);
    ASSERT_TRUE(end.waitForCall());
    EXPECT_NE(end.thread(), std::this_thread::get_id());
    EXPECT_EQ(end.user(), 42u);
    EXPECT_EQ(library_->channelIsActive(stream), kActiveStopped);
    EXPECT_FALSE(library_->streamFree(stream));
    EXPECT_EQ(library_->errorGetCode(), kErrHandle);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(end.calls(), 1);
}

TEST_F(PlaybackTest, PositionIsWhatHasBeenHeardNotWhatHasBeenWritten)
{
    ASSERT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = library_->cdStreamCreate(0, 2, kStreamPlayAutoFreeReplace);
    NotificationRecorder end;
    library_->channelSetSync(stream, kSyncEnd, 0, end.routine(), 0);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(library_->streamPlay(stream, 1, 0));
    std::this_thread::sleep_for(500ms);
    const QWORD position = library_->channelGetPosition(stream);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Nothing can have been heard beyond the time that has passed, while the output already holds
    // more than that: a position counted from what was written would run ahead of the clock.
    EXPECT_GT(position, 0u);
    EXPECT_LE(double(position), elapsed * 176400.0 + 4);
    ASSERT_TRUE(library_->channelPause(stream));
    EXPECT_EQ(library_->channelIsActive(stream), kActivePaused);
    const QWORD paused = library_->channelGetPosition(stream);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(library_->channelGetPosition(stream), paused);
    EXPECT_FALSE(library_->channelPause(stream));
    EXPECT_EQ(library_->errorGetCode(), kErrNotPlaying);
    ASSERT_TRUE(library_->channelResume(stream));
    EXPECT_EQ(library_->channelIsActive(stream), kActivePlaying);
    EXPECT_TRUE(end.waitForCall());
}

TEST_F(PlaybackTest, SlideFadesToSilenceAndNotifiesOnce)
{
    ASSERT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = library_->cdStreamCreate(0, 2, kStreamPlayAutoFreeReplace);
    NotificationRecorder slide, end;
    library_->channelSetSync(stream, kSyncSlide, 0, slide.routine(), 3);
    library_->channelSetSync(stream, kSyncEnd, 0, end.routine(), 3);
    ASSERT_TRUE(library_->channelSlideAttributes(stream, -1, 0, -101, 500));
    ASSERT_TRUE(library_->streamPlay(stream, 1, 0));
    ASSERT_TRUE(slide.waitForCall());
    EXPECT_NE(slide.thread(), std::this_thread::get_id());
    DWORD volume = 99;
    ASSERT_TRUE(library_->channelGetAttributes(stream, nullptr, &volume, nullptr));
    EXPECT_EQ(volume, 0u);
    ASSERT_TRUE(end.waitForCall());
    EXPECT_EQ(slide.calls(), 1);
    ASSERT_TRUE(library_->free());

    const std::string source = audiotest::trackBytes(discs_[0].disc, 2);
    const std::string captured = capture_.captured();
    ASSERT_EQ(captured.size(), source.size());
    const std::size_t slideSamples = 44100 / 2 * 2;
    std::size_t louder = 0, loudAfter = 0;
    double firstTenth = 0, sourceFirstTenth = 0;
    for (std::size_t i = 0; i < captured.size() / 2; ++i) {
        const int heard = std::abs(int(sampleAt(captured, i)));
        const int original = std::abs(int(sampleAt(source, i)));
        louder += heard > original;
        if (i > slideSamples)
            loudAfter += heard != 0;
        if (i < slideSamples / 10) {
            firstTenth += heard;
            sourceFirstTenth += original;
        }
    }
    EXPECT_EQ(louder, 0u);
    EXPECT_EQ(loudAfter, 0u);
    EXPECT_GT(firstTenth, 0.9 * sourceFirstTenth); // the fade starts at full volume
}

TEST_F(PlaybackTest, OpeningTheVirtualDoorWhilePlayingRaisesTheCdError)
{
    ASSERT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = library_->cdStreamCreate(0, 2, kStreamPlayAutoFreeReplace);
    NotificationRecorder error, end;
    library_->channelSetSync(stream, kSyncCdError, 0, error.routine(), 0);
    library_->channelSetSync(stream, kSyncEnd, 0, end.routine(), 0);
    ASSERT_TRUE(library_->streamPlay(stream, 1, 0));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(library_->cdDoor(0, kDoorOpen));
    ASSERT_TRUE(error.waitForCall());
    EXPECT_NE(error.thread(), std::this_thread::get_id());
    EXPECT_EQ(library_->channelIsActive(stream), kActiveStopped);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(error.calls(), 1);
    EXPECT_EQ(end.calls(), 0);
    EXPECT_TRUE(library_->streamFree(stream));
}

TEST_F(PlaybackTest, ANewStreamReplacesTheDrivesEarlierOne)
{
    ASSERT_TRUE(library_->init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM first = library_->cdStreamCreate(0, 2, kStreamPlayAutoFreeReplace);
    ASSERT_TRUE(library_->streamPlay(first, 1, 0));
    const HSTREAM second = library_->cdStreamCreate(0, 0, kStreamPlayAutoFreeReplace);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(library_->channelStop(first));
    EXPECT_EQ(library_->errorGetCode(), kErrHandle);
    EXPECT_TRUE(library_->streamFree(second));
}

TEST(PlaybackDeviceTest, AMachineWithoutOutputDeviceFailsWithIllegalDevice)
{
    audiotest::AlsaCapture home("pcm.!default { type hw card 7 }\n");
    auto library = createSystemAudioLibrary(home.home(), {}, false);
    int card = -1;
    if (snd_card_next(&card) == 0 && card >= 0)
        GTEST_SKIP() << "this machine has a sound card";
    EXPECT_FALSE(library->init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(library->errorGetCode(), kErrDevice);
}

TEST(PlaybackDeviceTest, ADeviceThatCannotBeOpenedFailsWithDriverError)
{
    audiotest::AlsaCapture home("pcm.!default { type plug }\n");
    auto library = createSystemAudioLibrary(home.home(), {}, false);
    EXPECT_FALSE(library->init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(library->errorGetCode(), kErrDriver);
}

} // namespace
