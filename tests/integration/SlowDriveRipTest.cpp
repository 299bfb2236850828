// The main window ripping from a drive that stalls and from a damaged disc (virtual drives with a
// side file): the window stays alive through a stall, Stop during a stall ends the job, and a
// track that cannot be read fails alone with a WAV whose sizes match what it holds.
#include "AlsaCapture.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/modBass.h"
#include "rip/frmRipp.h"
#include "support/MainWindowFixture.h"

#include "discgen/DiscImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t kTrackSectors = 600; // 8 s

class SlowDriveRipTest : public ::testing::Test {
protected:
    // A two-track disc of noise in a virtual drive described by `profile`, and the window over it.
    void open(const std::string& profile)
    {
        for (std::uint32_t i = 0; i < 2; ++i)
            disc.tracks.push_back({true, discgen::noiseSectors(kTrackSectors, 70 + i), {}, {}});
        discgen::writeCueImage(drives.path().toStdString(), "slow", disc);
        std::ofstream(drives.filePath("slow.drive.json").toStdString()) << profile;
        audio = bass::createSystemAudioLibrary(windowFolder.path().toStdString(), {drives.path().toStdString()}, false);
        previous = bass::installAudioLibrary(audio.get());
        ASSERT_TRUE(testing_support::writeFace(windowFolder.path(), testing_support::kPlainFace));
        window = std::make_unique<frmMain>(windowFolder.path(), platform::Twips{15, 15});
        ASSERT_TRUE(window->Load());
        window->generalOptions.txtExtractPath->setText(output.path());
        window->formatPanel.optExtractMode[settings::kFormatWav]->setChecked(true);
        ASSERT_EQ(window->rowCount(), 2);
        // Every poll tick of the window is timed.
        QObject::connect(window->tmrPlaybackPosition, &QTimer::timeout, [this] {
            if (clock.isValid()) {
                longestTickGap = std::max(longestTickGap, clock.restart());
            }
        });
    }

    void TearDown() override
    {
        if (window) {
            window->close();
            window.reset();
        }
        if (previous)
            bass::installAudioLibrary(previous);
    }

    void checkRow(int row) { window->trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked); }

    // Runs the rip job of a ripping window; `during` may act on the window while it runs.
    void rip(const std::function<void(frmRipp&)>& during = {})
    {
        frmRipp ripping(window->ripWindowParts());
        ripping.tmrRipp->stop();
        if (during)
            during(ripping);
        clock.start();
        ripping.RunRipJob();
        clock.invalidate();
    }

    QByteArray track(std::size_t index) const
    {
        const auto& sectors = disc.tracks.at(index).sectors;
        return QByteArray(reinterpret_cast<const char*>(sectors.data()), qsizetype(sectors.size()));
    }

    audiotest::AlsaCapture capture;
    fakes::RecordingMessageBoxes boxes;
    QTemporaryDir drives;
    QTemporaryDir output;
    QTemporaryDir windowFolder;
    discgen::DiscContent disc;
    std::unique_ptr<bass::AudioLibrary> audio;
    bass::AudioLibrary* previous = nullptr;
    std::unique_ptr<frmMain> window;
    QElapsedTimer clock;
    qint64 longestTickGap = 0;
};

TEST_F(SlowDriveRipTest, TheWindowStaysAliveThroughAStallAndTheRipIsBitExact)
{
    open(R"({ "faults": [ { "from": 300, "to": 300, "stall_ms": 2000 } ] })");
    checkRow(0);
    rip();
    QFile file(output.filePath(QStringLiteral("TRACK1.WAV")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().mid(44) == track(0));
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("1 Tracks have been Ripped to ") + output.path());
    // Ticks come every 50 ms; a window that waited for the read would miss them for 2 s. The bound
    // leaves room for a loaded machine (the benchmark measures the real gap).
    EXPECT_LT(longestTickGap, 1000) << "the window froze while the drive stalled";
}

TEST_F(SlowDriveRipTest, StopConfirmedDuringAStallEndsTheJobWhenTheReadReturns)
{
    open(R"({ "faults": [ { "from": 300, "to": 300, "stall_ms": 2000 } ] })");
    checkRow(0);
    checkRow(1);
    QElapsedTimer sinceStart, sinceStop;
    qint64 pressedAt = -1;
    rip([&](frmRipp& ripping) {
        // Half a second into the job the drive is stalling: the user presses Stop and answers Yes.
        sinceStart.start();
        QTimer::singleShot(500, &ripping, [&] {
            pressedAt = sinceStart.elapsed();
            ripping.cmdStop->click();
            sinceStop.start();
        });
    });
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_LT(pressedAt, 1000) << "Stop could not be pressed while the drive stalled";
    // The read returns about 1.5 s after Stop; the job ends right after it, not after track 2.
    EXPECT_LT(sinceStop.elapsed(), 1500 + 1500);
    EXPECT_FALSE(QFile::exists(output.filePath(QStringLiteral("TRACK2.WAV"))));
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("0 Tracks have been Ripped to ") + output.path());
}

TEST_F(SlowDriveRipTest, AnUnreadableSectorFailsItsTrackAloneAndTheWavHoldsWhatWasRead)
{
    // Sector 100 of track 1 never reads; sectors of track 2 fail three times, then read.
    open(R"({ "faults": [ { "from": 100, "to": 100, "fail": -1 }, { "from": 700, "to": 705, "fail": 3 } ] })");
    checkRow(0);
    checkRow(1);
    rip();
    QFile first(output.filePath(QStringLiteral("TRACK1.WAV")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray wav = first.readAll();
    ASSERT_GE(wav.size(), 44);
    std::uint32_t riff = 0, data = 0;
    std::memcpy(&riff, wav.constData() + 4, 4);
    std::memcpy(&data, wav.constData() + 40, 4);
    EXPECT_EQ(qsizetype(data), wav.size() - 44);
    EXPECT_EQ(riff, data + 36);
    EXPECT_LE(qsizetype(data), qsizetype(100 * discgen::kSectorBytes));
    EXPECT_TRUE(wav.mid(44) == track(0).left(wav.size() - 44));

    QFile second(output.filePath(QStringLiteral("TRACK2.WAV")));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(second.readAll().mid(44) == track(1));
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("1 Tracks have been Ripped to ") + output.path());
}

} // namespace
