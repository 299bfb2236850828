// The sound device in trouble: one that hangs while it opens must not hang the program, and one
// that stops working while playing stops the streams and is reported once, with no track "ending".

#include "AlsaCapture.h"
#include "TestImages.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/detail/Player.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace bass;
using namespace std::chrono_literals;

TEST(SoundDeviceOpenTest, ADeviceThatHangsWhileOpeningFailsInitialisationInsteadOfHanging)
{
    // ALSA's file plugin writing into a pipe nobody reads: opening the device waits for a reader.
    QTemporaryDir folder;
    const std::string pipe = folder.filePath("nobody-reads").toStdString();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    audiotest::AlsaCapture home("pcm.!default { type file slave.pcm \"null\" file \"" + pipe + "\" format \"raw\" }\n");
    auto library = createSystemAudioLibrary(home.home(), {}, false);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(library->init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(library->errorGetCode(), kErrDriver); // the start-up box for a device that cannot be opened
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

    // Let the abandoned open finish, so that it can close what it opened.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::this_thread::sleep_for(500ms);
    close(reader);
}

// An output that takes `good` writes and then fails for good, as an unplugged device does.
class FailingOutput final : public output::SoundOutput {
public:
    explicit FailingOutput(int good, std::atomic<int>& writes)
        : good_(good)
        , writes_(writes)
    {
    }
    bool write(const std::int16_t*, std::size_t) override { return ++writes_ <= good_; }
    void discard() override { }

private:
    int good_;
    std::atomic<int>& writes_;
};

TEST(SoundDeviceLostTest, PlayingStopsOnceTheDeviceFailsAndNoTrackEnds)
{
    QTemporaryDir folder;
    const auto images = audiotest::writeTestImages(folder.path().toStdString());
    const auto disc = cd::Disc::open(folder.filePath(QString::fromStdString(images[5].file)).toStdString(), true);
    ASSERT_TRUE(disc);
    auto reader = cd::TrackReader::open(disc, 0, cd::ReadMode::Listening);
    ASSERT_TRUE(reader);
    auto stream = std::make_shared<Stream>(1, 0, kFlagAutoFree | kFlagFreeOld, std::move(reader));
    std::atomic<int> ends{0}, lost{0}, writes{0};
    stream->addSync(
        1, kSyncEnd, [&](HSYNC, DWORD, DWORD, DWORD) { ++ends; }, 0);

    NotificationThread notifications;
    Player player(std::make_unique<FailingOutput>(5, writes), notifications, [&] { ++lost; });
    stream->startPlaying(true);
    player.add(stream);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (lost == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(lost.load(), 1);
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_TRUE(player.outputFailed());

    // Nothing goes on "playing" on a silent clock: no more writes, no end of track, no second report.
    const int writesAtLoss = writes.load();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(writes.load(), writesAtLoss);
    EXPECT_EQ(ends.load(), 0);
    EXPECT_EQ(lost.load(), 1);

    // A new device: the stream plays again from where the sound stopped.
    std::atomic<int> newWrites{0};
    player.replaceOutput(std::make_unique<FailingOutput>(1000000, newWrites));
    EXPECT_FALSE(player.outputFailed());
    stream->startPlaying(false);
    player.poke();
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(newWrites.load(), 0);
    player.remove(stream.get());
}

} // namespace
