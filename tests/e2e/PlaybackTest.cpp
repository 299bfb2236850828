// Playing a track through the face with the sound captured by ALSA's file plugin: the capture grows
// while the track plays, stands still while it is paused, goes on after resume from where it was
// heard, and stands still after stop; what was captured is the track itself.

#include "DemoDisc.h"
#include "EndToEndTest.h"
#include "FaceLayout.h"
#include "Tools.h"

#include <QElapsedTimer>
#include <QFile>

namespace e2e {
namespace {

class PlaybackTest : public EndToEndTest {
protected:
    // Waits until the capture has not grown for `quietMs` and answers its size; -1 when it keeps
    // growing for `timeoutMs`.
    qint64 settledCapture(int quietMs = 500, int timeoutMs = 4000)
    {
        qint64 size = home().capturedBytes();
        QElapsedTimer quiet;
        quiet.start();
        const bool settled = waitUntil(
            [&] {
                const qint64 now = home().capturedBytes();
                if (now != size) {
                    size = now;
                    quiet.restart();
                }
                return quiet.elapsed() >= quietMs;
            },
            timeoutMs, 20);
        return settled ? size : -1;
    }

    bool captureGrowsBeyond(qint64 size, int timeoutMs = 5000)
    {
        return waitUntil([&] { return home().capturedBytes() > size; }, timeoutMs, 20);
    }
};

TEST_F(PlaybackTest, PlayPauseResumeAndStopAreHeard)
{
    const qint64 oneSecond = qint64(demodisc::kBytesPerSecond);
    clickAndSettle(face::tracksButton);
    ASSERT_TRUE(program().click(panel::trackText(0)));
    ASSERT_TRUE(program().click(face::playButton));
    ASSERT_TRUE(captureGrowsBeyond(oneSecond)) << "no sound within 5 s of Play";
    saveShot(program().shot(), QStringLiteral("playback-playing"));

    ASSERT_TRUE(program().click(face::pauseButton));
    const qint64 paused = settledCapture();
    ASSERT_GT(paused, oneSecond) << "the sound does not stop after Pause";
    pause(700);
    EXPECT_EQ(home().capturedBytes(), paused) << "sound goes on while paused";

    ASSERT_TRUE(program().click(face::playButton));
    ASSERT_TRUE(captureGrowsBeyond(paused + oneSecond / 2)) << "no sound after Play resumed";

    ASSERT_TRUE(program().click(face::stopButton));
    const qint64 stopped = settledCapture();
    ASSERT_GT(stopped, paused) << "the sound does not stop after Stop";
    pause(700);
    EXPECT_EQ(home().capturedBytes(), stopped) << "sound goes on after Stop";

    // Until the pause the capture is the track from its start. The device's queue, already in the
    // capture file, is dropped at the pause, so the resumed sound repeats what had been queued but
    // not yet heard: it takes up the track at most a second before the capture's end.
    QFile capture(home().capturePath());
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    const QByteArray heard = capture.readAll();
    const QByteArray track = demodisc::trackPcm(0);
    EXPECT_TRUE(heard.left(paused) == track.left(paused)) << "the sound before the pause is not the track";
    const QByteArray resumed = heard.mid(paused);
    const qsizetype resumedAt = track.indexOf(resumed.left(8192));
    EXPECT_GE(resumedAt, paused - oneSecond) << "the resumed sound does not continue the track";
    EXPECT_LE(resumedAt, paused);
    EXPECT_TRUE(track.mid(resumedAt, resumed.size()) == resumed) << "the resumed sound is not the track";
}

} // namespace
} // namespace e2e
