// The main window on the real audio library with the demo disc in its virtual drive, sound going
// to ALSA's file plugin: the disc is listed with its CD-TEXT, a double click plays, the next row
// follows at a track's end, and rips give the disc's samples and playable files.
#include "AlsaCapture.h"
#include "MediaProbe.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/modBass.h"
#include "rip/frmRipp.h"
#include "support/FileTraps.h"
#include "support/MainWindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gmock/gmock.h>

namespace {

const std::string kProgramFolder = TAMBERLYN_PROGRAM_DIR;

class RealLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        audio = bass::createSystemAudioLibrary(kProgramFolder, {kProgramFolder + "/Virtual Drives"}, false);
        previous = bass::installAudioLibrary(audio.get());
        // The window's own folder is private, so Errors.log lands there; the library still finds
        // the encoders and the demo disc of the build.
        ASSERT_TRUE(testing_support::writeFace(windowFolder.path(), testing_support::kPlainFace));
        window = std::make_unique<frmMain>(windowFolder.path(), platform::Twips{15, 15});
        ASSERT_TRUE(window->Load());
        window->generalOptions.txtExtractPath->setText(output.path());
    }
    void TearDown() override
    {
        window->close();
        window.reset();
        bass::installAudioLibrary(previous);
    }

    // Lets events in until `done` holds or `milliseconds` pass.
    static bool waitFor(const std::function<bool()>& done, int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return done();
    }

    void checkRow(int row) { window->trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked); }

    // Rips the checked rows in the ripping window, as the face's Rip command does after its second.
    void rip()
    {
        frmRipp ripping(window->ripWindowParts());
        ripping.tmrRipp->stop();
        ripping.RunRipJob();
    }

    // The disc's own samples of `track`, read through a decoding stream.
    static QByteArray discSamples(int track)
    {
        QByteArray samples;
        const bass::HSTREAM stream = bass::BASS_CD_StreamCreate(0, bass::DWORD(track), bass::kStreamDecodeAutoFree);
        std::vector<char> buffer(65536);
        while (bass::BASS_ChannelIsActive(stream) != bass::kActiveStopped) {
            const int got = bass::BASS_ChannelGetData(stream, buffer.data(), bass::DWORD(buffer.size()));
            if (got <= 0)
                break;
            samples.append(buffer.data(), got);
        }
        bass::BASS_ChannelStop(stream);
        bass::BASS_StreamFree(stream);
        return samples;
    }

    audiotest::AlsaCapture capture; // HOME with the capturing .asoundrc, before the library opens ALSA
    fakes::RecordingMessageBoxes boxes;
    QTemporaryDir output;
    QTemporaryDir windowFolder;
    std::unique_ptr<bass::AudioLibrary> audio;
    bass::AudioLibrary* previous = nullptr;
    std::unique_ptr<frmMain> window;
};

TEST_F(RealLibraryTest, TheDemoDiscIsListedWithItsCdText)
{
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(window->cdDrivePanel.cmbCDDrives->count(), 1);
    EXPECT_THAT(window->cdDrivePanel.cmbCDDrives->itemText(0).toStdString(), ::testing::StartsWith("D: "));
    EXPECT_EQ(window->rowCount(), 5);
    EXPECT_EQ(window->trackPanel.txtCDArtist->text(), QStringLiteral("The Tamberlyn Ensemble"));
    EXPECT_EQ(window->trackPanel.txtCDAlbum->text(), QStringLiteral("Lanterns and Rivers"));
    EXPECT_EQ(window->cdDrivePanel.lblMaxReadSpeed->Caption().isEmpty(), false);
}

TEST_F(RealLibraryTest, ADoubleClickPlaysAndTheNextRowFollowsAtTheEnd)
{
    window->selectRow(4);
    window->lsTracks_DblClick();
    ASSERT_TRUE(waitFor([&] { return capture.captured().size() > 176400 / 4; }, 3000)) << "nothing was heard";

    // Near the end of the last row's track: the continuation wraps to the first row.
    const auto length = bass::BASS_StreamGetLength(window->PlaybackChannel);
    bass::BASS_ChannelSetPosition(window->PlaybackChannel, length - 176400 / 4);
    const bass::HSTREAM first = window->PlaybackChannel;
    EXPECT_TRUE(waitFor([&] { return window->PlaybackChannel != first && window->selectedRow() == 0; }, 4000));
    EXPECT_EQ(bass::BASS_ChannelIsActive(window->PlaybackChannel), bass::kActivePlaying);
}

TEST_F(RealLibraryTest, AWavRipHoldsTheDiscsSamples)
{
    window->formatPanel.optExtractMode[settings::kFormatWav]->setChecked(true);
    checkRow(1);
    rip();
    QFile file(output.filePath(QStringLiteral("TRACK2.WAV")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    const QByteArray samples = discSamples(1);
    ASSERT_GT(samples.size(), 0);
    EXPECT_EQ(wav.size(), samples.size() + 44);
    EXPECT_TRUE(wav.mid(44) == samples);
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("1 Tracks have been Ripped to ") + output.path());
}

TEST_F(RealLibraryTest, EncodedRipsDecodeToTheTracksDuration)
{
    struct Case {
        int format;
        const char* file;
    };
    const Case cases[] = {{settings::kFormatIpod, "TRACK1.mp3"},
                          {settings::kFormatOgg, "TRACK1.ogg"},
                          {settings::kFormatWma, "TRACK1.WMA"}};
    checkRow(0);
    const double seconds = double(bass::BASS_CD_GetTrackLength(0, 0)) / 176400.0;
    for (const Case& c : cases) {
        window->formatPanel.optExtractMode[std::size_t(c.format)]->setChecked(true);
        rip();
        const audiotest::MediaInfo info =
            audiotest::probeMedia(output.filePath(QString::fromLatin1(c.file)).toStdString());
        ASSERT_TRUE(info.opened) << c.file;
        EXPECT_NEAR(info.decodedSeconds, seconds, 0.2) << c.file;
        EXPECT_EQ(boxes.shown.back().text, QStringLiteral("1 Tracks have been Ripped to ") + output.path()) << c.file;
    }
    EXPECT_FALSE(QFile::exists(windowFolder.filePath(QStringLiteral("Errors.log"))));
}

TEST_F(RealLibraryTest, AMissingEncoderIsLoggedAndNotCounted)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    window->formatPanel.optExtractMode[settings::kFormatMp3]->setChecked(true);
    window->formatPanel.cmbMP3CBitrate->setCurrentIndex(0);
    checkRow(0);
    rip();
    qputenv("PATH", path);
    EXPECT_FALSE(QFile::exists(output.filePath(QStringLiteral("TRACK1.mp3"))));
    const QString text = boxes.shown.back().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("0 Tracks have been Ripped to "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(windowFolder.filePath(QStringLiteral("Errors.log")))) << text.toStdString();
    QFile log(windowFolder.filePath(QStringLiteral("Errors.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().endsWith(" occured when Velmora tried to play/convert: 0\r\n"));
}

// WMA tracks ripped onto a disk that fills up: a track that does not fit fails with the full disk
// named in its box, and leaves no file; only whole tracks are left and counted.
TEST_F(RealLibraryTest, WmaTracksThatDoNotFitOnTheDiskFailAndLeaveNoFile)
{
    const QString small = output.filePath(QStringLiteral("small"));
    const testing_support::SmallDisk disk(small, 400 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    window->generalOptions.txtExtractPath->setText(small);
    window->formatPanel.optExtractMode[settings::kFormatWma]->setChecked(true);
    for (int row = 0; row < window->rowCount(); ++row)
        checkRow(row);
    rip();

    ASSERT_GE(boxes.shown.size(), 2u) << boxes.shown.back().text.toStdString();
    const std::size_t failed = boxes.shown.size() - 1;
    for (std::size_t i = 0; i < failed; ++i) {
        EXPECT_EQ(boxes.shown[i].text.toStdString(),
                  "Error in routine : ExtractAudioTrackToWMAin module : frmDemo\r\nError #61\r\nDisk full");
    }
    // What is left is whole: each file decodes to its track's length.
    QStringList left = QDir(small).entryList(QDir::Files);
    left.removeAll(QStringLiteral("Rip log.txt"));
    for (const QString& name : left) {
        ASSERT_TRUE(name.startsWith(QLatin1String("TRACK")) && name.endsWith(QLatin1String(".WMA")))
            << name.toStdString();
        const int track = name.mid(5, name.size() - 9).toInt() - 1;
        const audiotest::MediaInfo info = audiotest::probeMedia((small + QLatin1Char('/') + name).toStdString());
        ASSERT_TRUE(info.opened) << name.toStdString();
        EXPECT_NEAR(info.decodedSeconds, double(bass::BASS_CD_GetTrackLength(0, bass::DWORD(track))) / 176400.0, 0.2)
            << name.toStdString();
    }
    EXPECT_EQ(std::size_t(left.size()) + failed, std::size_t(window->rowCount()));
    const QString failedLine =
        failed == 1 ? QStringLiteral("\r\n1 track failed") : QStringLiteral("\r\n%1 tracks failed").arg(failed);
    EXPECT_EQ(boxes.shown.back().text,
              QString::number(left.size()) + QStringLiteral(" Tracks have been Ripped to ") + small + failedLine);
}

} // namespace
