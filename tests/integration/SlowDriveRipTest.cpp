// The main window ripping from a drive that stalls, a slow drive and a damaged disc (virtual drives
// with a side file): the window stays alive through a stall, Stop during a stall ends the job at
// once, a slow drive's rip shows its progress as it goes, and a track that cannot be read fails
// alone, saying where, with a WAV whose sizes match what it holds.
#include "AlsaCapture.h"
#include "SimulatedDriveWindow.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/modBass.h"
#include "rip/frmRipp.h"
#include "support/MainWindowFixture.h"

#include "discgen/DiscImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t kTrackSectors = 600; // 8 s

class SlowDriveRipTest : public ::testing::Test, protected testing_support::SimulatedDriveWindow {
protected:
    // A disc of noise (two tracks of 8 s unless told) in a virtual drive described by `profile`,
    // and the window over it.
    void open(const std::string& profile, const std::vector<std::size_t>& trackSectors = {kTrackSectors, kTrackSectors})
    {
        openDisc(trackSectors, 70, profile);
        if (HasFatalFailure())
            return;
        window->formatPanel.optExtractMode[settings::kFormatWav]->setChecked(true);
        // Every poll tick of the window is timed.
        QObject::connect(window->tmrPlaybackPosition, &QTimer::timeout, [this] {
            if (clock.isValid()) {
                longestTickGap = std::max(longestTickGap, clock.restart());
            }
        });
    }

    void TearDown() override { closeWindow(); }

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

    audiotest::AlsaCapture capture;
    fakes::RecordingMessageBoxes boxes;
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
    EXPECT_EQ(boxes.shown.back().text,
              QStringLiteral("0 Tracks have been Ripped to ") + output.path() + QStringLiteral("\r\n1 track stopped"));
}

TEST_F(SlowDriveRipTest, StopAndCloseAreAnsweredAtOnceWhileTheDriveDoesNotAnswer)
{
    // The drive takes a minute over sector 100, as a drive fighting a scratch may.
    open(R"({ "faults": [ { "from": 100, "to": 100, "stall_ms": 60000 } ] })");
    checkRow(0);
    checkRow(1);
    QElapsedTimer sinceStop;
    rip([&](frmRipp& ripping) {
        QTimer::singleShot(2000, &ripping, [&] {
            ripping.cmdStop->click(); // answered Yes
            sinceStop.start();
        });
    });
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_LT(sinceStop.elapsed(), 3000) << "Stop waited for the drive";
    EXPECT_EQ(boxes.shown.back().text,
              QStringLiteral("0 Tracks have been Ripped to ") + output.path() + QStringLiteral("\r\n1 track stopped"));
    // The track is left as a valid, shorter WAVE file of what was read before the stall.
    QFile file(output.filePath(QStringLiteral("TRACK1.WAV")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    std::uint32_t data = 0;
    ASSERT_GE(wav.size(), 44);
    std::memcpy(&data, wav.constData() + 40, 4);
    EXPECT_EQ(qsizetype(data), wav.size() - 44);
    EXPECT_TRUE(wav.mid(44) == track(0).left(wav.size() - 44));
    EXPECT_FALSE(QFile::exists(output.filePath(QStringLiteral("TRACK2.WAV"))));

    // Close: the window goes and the library shuts down while the drive still holds its read.
    QElapsedTimer closing;
    closing.start();
    window->close();
    window.reset();
    bass::installAudioLibrary(previous);
    previous = nullptr;
    audio.reset();
    EXPECT_LT(closing.elapsed(), 3000) << "closing waited for the drive";
}

TEST_F(SlowDriveRipTest, FromASlowDriveTheFileAndTheBarMoveAtLeastOnceASecond)
{
    // A 2x drive; a 3-second first track.
    open(R"({ "speed": 2 })", {225, 600});
    checkRow(0);
    const QString path = output.filePath(QStringLiteral("TRACK1.WAV"));
    const qint64 whole = 44 + qint64(track(0).size());
    QElapsedTimer sinceChange;
    qint64 lastSize = -1, longestStill = 0;
    int lastBar = -1, barMoves = 0;
    QObject::connect(window->tmrPlaybackPosition, &QTimer::timeout, [&] {
        const qint64 size = QFileInfo(path).size();
        if (!sinceChange.isValid() || size >= whole)
            return;
        if (size != lastSize) {
            lastSize = size;
            sinceChange.restart();
        }
        longestStill = std::max(longestStill, sinceChange.elapsed());
        if (const QProgressBar* bar = window->statusPoll().ripProgress(); bar && bar->value() != lastBar) {
            lastBar = bar->value();
            ++barMoves;
        }
    });
    rip([&](frmRipp&) { sinceChange.start(); });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().mid(44) == track(0));
    // About 0.8 s between two verified blocks at 2x; all at once after 11 s if nothing came out
    // before the whole track was read twice. The bound leaves room for a loaded machine.
    EXPECT_LT(longestStill, 2000) << "the file stood still";
    EXPECT_GE(barMoves, 3) << "the bar did not follow the rip";
}

TEST_F(SlowDriveRipTest, TheWindowShowsTheTitleTheJobsProgressTheSpeedAndTheTimeLeft)
{
    // A 4x drive, three tracks of 4 s: about a second of reading each.
    open(R"({ "speed": 4 })", {300, 300, 300});
    checkRow(0);
    checkRow(1);
    checkRow(2);
    window->discTexts().editTrackTitle(1, QStringLiteral("Second Light"));
    QString title, job, pace;
    QStringList paces;
    QObject::connect(window->tmrPlaybackPosition, &QTimer::timeout, [&] {
        if (auto* ripping = window->findChild<frmRipp*>()) {
            if (ripping->lblJobProgress->text() == QStringLiteral("Track 2 of 3")) {
                title = ripping->lblTrackTitle->text();
                job = ripping->lblRip->text();
                pace = ripping->lblPace->text();
                paces.append(pace);
            }
        }
    });
    rip();
    EXPECT_EQ(title, QStringLiteral("Second Light"));
    EXPECT_EQ(job, QStringLiteral("Ripping Track Number:2"));
    // A second into the job the speed is known: about 4x, and the time left for the rest of it.
    static const QRegularExpression shown(QStringLiteral("^(\\d+\\.\\d)x \u00b7 (\\d+):(\\d\\d) left$"));
    const QRegularExpressionMatch match = shown.match(pace);
    ASSERT_TRUE(match.hasMatch()) << pace.toStdString() << " of " << paces.join(QLatin1Char('|')).toStdString();
    EXPECT_GT(match.captured(1).toDouble(), 0.5);
    EXPECT_LT(match.captured(1).toDouble(), 8.0) << "a 4x drive";
    EXPECT_LE(match.captured(2).toInt() * 60 + match.captured(3).toInt(), 12);
    for (const char* file : {"TRACK1.WAV", "TRACK2.WAV", "TRACK3.WAV"})
        EXPECT_TRUE(QFile::exists(output.filePath(QString::fromLatin1(file)))) << file;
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
    // The failed track's box names the cause and the place: sector 100 lies 1.33 s into track 1.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text.toStdString(),
              "Error in routine : ExtractAudioTrackin module : frmDemo\r\nError #39\r\n"
              "Read error at 00:01 of the track, sector 100 of the disc");
    EXPECT_EQ(boxes.shown.back().text,
              QStringLiteral("1 Tracks have been Ripped to ") + output.path() + QStringLiteral("\r\n1 track failed"));
}

} // namespace
