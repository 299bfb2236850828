// The main window ripping to MP3 and Ogg on the real audio library, with the real lame and oggenc
// or with stand-ins that misbehave (shell scripts named lame.exe or oggenc.exe in the library's
// program folder, where they are looked for first): what a track leaves on disk, whether it
// counts, what Errors.log says, and how soon Stop is answered.
#include "MediaProbe.h"
#include "SimulatedDriveWindow.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/modBass.h"
#include "rip/frmRipp.h"
#include "support/FileTraps.h"
#include "support/MainWindowFixture.h"

#include "discgen/DiscImage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <gmock/gmock.h>

#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

constexpr std::size_t kTrackSectors = 375; // 5 s
constexpr double kTrackSeconds = double(kTrackSectors) / 75.0;
// Stop is answered within about 3.5 s whatever the encoder does; the bound leaves room for a
// loaded machine (the encoder is given 60 s when it stalls without a Stop).
constexpr qint64 kStopAnsweredMs = 6500;

// Sets the last argument (the file to write) as $out in a stand-in encoder.
const std::string kOutput = "for a; do out=\"$a\"; done\n";

class EncoderRipTest : public ::testing::Test, protected testing_support::SimulatedDriveWindow {
protected:
    // A two-track disc of noise in a virtual drive (with `profile` as its side file when given).
    void open(const std::string& profile = {})
    {
        openDisc({kTrackSectors, kTrackSectors}, 30, profile, encoders.path());
    }
    void TearDown() override { closeWindow(); }

    // A stand-in encoder: a shell script in the library's program folder.
    void writeEncoder(const char* name, const std::string& body)
    {
        const std::string path = encoders.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path) << "#!/bin/sh\n" << kOutput << body;
        ::chmod(path.c_str(), 0755);
    }
    void selectFormat(int format) { window->formatPanel.optExtractMode[std::size_t(format)]->setChecked(true); }
    void checkRow(int row) { window->trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked); }

    // Runs a rip job. `stopWhen` is looked at every 10 ms while the job pumps events; once it holds,
    // Stop is pressed (and Yes answered). Returns the milliseconds from Stop to the job's end, -1
    // when Stop was not pressed.
    qint64 rip(const std::function<bool()>& stopWhen = {})
    {
        frmRipp ripping(window->ripWindowParts());
        ripping.tmrRipp->stop();
        QElapsedTimer sinceStop;
        QTimer watch;
        if (stopWhen) {
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!sinceStop.isValid() && stopWhen()) {
                    sinceStop.start();
                    ripping.cmdStop->click();
                }
            });
            watch.start(10);
        }
        ripping.RunRipJob();
        return sinceStop.isValid() ? sinceStop.elapsed() : -1;
    }
    QString completion() const { return boxes.shown.empty() ? QString() : boxes.shown.back().text; }
    QString ripped(int count, const QString& folder) const
    {
        return QString::number(count) + QStringLiteral(" Tracks have been Ripped to ") + folder;
    }
    // The audio files and temporary files in `folder` (the rip log aside).
    static QStringList audioFiles(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.mp3"), QStringLiteral("*.ogg"), QStringLiteral("*.part")},
                                      QDir::Files | QDir::Hidden | QDir::System);
    }
    QByteArray errorsLog() const
    {
        QFile log(windowFolder.filePath(QStringLiteral("Errors.log")));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    bass::DWORD position() const
    {
        return window->PlaybackChannel == 0 ? 0 : bass::DWORD(bass::BASS_ChannelGetPosition(window->PlaybackChannel));
    }

    fakes::RecordingMessageBoxes boxes;
    QTemporaryDir encoders;
};

struct Format {
    const char* name;
    int format;
    const char* file;
    const char* codec;
};
const Format kMp3{"Mp3", settings::kFormatMp3, "TRACK1.mp3", "mp3"};
const Format kOgg{"Ogg", settings::kFormatOgg, "TRACK1.ogg", "vorbis"};
std::string formatName(const ::testing::TestParamInfo<Format>& info)
{
    return info.param.name;
}

// --- Stop -------------------------------------------------------------------------------------

class StopTest : public EncoderRipTest, public ::testing::WithParamInterface<Format> { };

// Stop while the first block of audio is still on its way from a slow drive: the encoder has had
// no audio, and what it makes of none (lame: a file no player opens) is not left behind.
TEST_P(StopTest, BeforeAnyAudioLeavesNoFile)
{
    open(R"({ "speed": 8, "spinup_ms": 800 })");
    selectFormat(GetParam().format);
    checkRow(0);
    checkRow(1);
    const qint64 answered = rip([&] { return window->PlaybackChannel != 0 && position() == 0; });
    ASSERT_GE(answered, 0);
    EXPECT_LT(answered, kStopAnsweredMs);
    EXPECT_EQ(audioFiles(output.path()), QStringList{});
    EXPECT_EQ(completion(), ripped(0, output.path()) + QStringLiteral("\r\n1 track stopped"));
    EXPECT_TRUE(errorsLog().isEmpty());
}

// Stop once audio has reached the encoder: it completes a shorter file that plays to its end.
TEST_P(StopTest, AfterSomeAudioLeavesAValidShorterFile)
{
    open(R"({ "speed": 8, "spinup_ms": 800 })");
    selectFormat(GetParam().format);
    checkRow(0);
    checkRow(1);
    const qint64 answered = rip([&] { return position() >= 176400; }); // a second of audio or more
    ASSERT_GE(answered, 0);
    EXPECT_LT(answered, kStopAnsweredMs);
    EXPECT_EQ(audioFiles(output.path()), QStringList{QString::fromLatin1(GetParam().file)});
    const audiotest::MediaInfo info = audiotest::probeMedia(output.filePath(GetParam().file).toStdString());
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(info.codec, GetParam().codec);
    EXPECT_EQ(info.decodeErrors, 0);
    EXPECT_GT(info.decodedSeconds, 0.5);
    EXPECT_LT(info.decodedSeconds, kTrackSeconds);
    EXPECT_EQ(completion(), ripped(0, output.path()) + QStringLiteral("\r\n1 track stopped"));
}

INSTANTIATE_TEST_SUITE_P(Formats, StopTest, ::testing::Values(kMp3, kOgg), formatName);

struct StuckEncoder {
    const char* name;
    const char* script;
};

class StuckEncoderStopTest : public EncoderRipTest, public ::testing::WithParamInterface<StuckEncoder> { };

// An encoder that takes the whole track but does not end once its input is closed: Stop + Yes
// ends the job within seconds, not at the encoder's stall limit (60 s).
TEST_P(StuckEncoderStopTest, StopEndsTheJobWithinSeconds)
{
    writeEncoder("lame.exe", GetParam().script);
    open();
    selectFormat(settings::kFormatMp3);
    checkRow(0);
    checkRow(1);
    const qint64 answered =
        rip([&] { return window->PlaybackChannel != 0 && bass::BASS_ChannelIsActive(window->PlaybackChannel) == 0; });
    ASSERT_GE(answered, 0);
    EXPECT_LT(answered, kStopAnsweredMs);
    EXPECT_EQ(completion(), ripped(0, output.path()) + QStringLiteral("\r\n1 track stopped"));
    EXPECT_EQ(audioFiles(output.path()), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StuckEncoderStopTest,
    ::testing::Values(StuckEncoder{"ReadsButNeverExits", "cat > /dev/null\nexec sleep 1000\n"},
                      StuckEncoder{"IgnoresTerminate", "trap '' TERM\ncat > /dev/null\nwhile :; do sleep 1; done\n"}),
    [](const ::testing::TestParamInfo<StuckEncoder>& testInfo) { return std::string(testInfo.param.name); });

// --- Files that claim to be whole --------------------------------------------------------------

struct FalseSuccess {
    const char* name;
    const char* script; // ends with status 0
};

class FalseSuccessTest : public EncoderRipTest, public ::testing::WithParamInterface<FalseSuccess> { };

TEST_P(FalseSuccessTest, AFileThatDoesNotPlayTheTrackIsLoggedNotCountedAndRemoved)
{
    writeEncoder("lame.exe", GetParam().script);
    open();
    selectFormat(settings::kFormatMp3);
    checkRow(0);
    rip();
    EXPECT_THAT(completion().toStdString(), HasSubstr("0 Tracks have been Ripped to "));
    EXPECT_THAT(errorsLog().toStdString(),
                HasSubstr("Couldn't create the file 33 occured when Velmora tried to play/convert: 0\r\n"));
    EXPECT_EQ(audioFiles(output.path()), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FalseSuccessTest,
    ::testing::Values(FalseSuccess{"OneByte", "cat > /dev/null\nprintf x > \"$out\"\n"},
                      FalseSuccess{"Garbage", "cat > /dev/null\nhead -c 100000 /dev/urandom > \"$out\"\n"},
                      // A real MP3 of the track's first second.
                      FalseSuccess{"FirstSecondOnly",
                                   "head -c 176444 | lame --quiet -b 128 - \"$out\"\ncat > /dev/null\n"}),
    [](const ::testing::TestParamInfo<FalseSuccess>& testInfo) { return std::string(testInfo.param.name); });

// --- Output names ------------------------------------------------------------------------------

// A symbolic link named like the track's file: the file it points to is not touched, the link is
// left as it is, and the track fails alone with one line in Errors.log.
TEST_F(EncoderRipTest, ALinkNamedLikeTheFileIsNeitherFollowedNorCounted)
{
    open();
    selectFormat(settings::kFormatMp3);
    checkRow(0);
    checkRow(1);
    const QString victim = windowFolder.filePath(QStringLiteral("precious.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    ASSERT_TRUE(QFile::link(victim, output.filePath(QStringLiteral("TRACK1.mp3"))));
    rip();
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precious"));
    EXPECT_EQ(QFileInfo(output.filePath(QStringLiteral("TRACK1.mp3"))).symLinkTarget(), victim);
    EXPECT_THAT(completion().toStdString(), HasSubstr("1 Tracks have been Ripped to "));
    const QList<QByteArray> lines = errorsLog().split('\n');
    ASSERT_EQ(lines.size(), 2) << errorsLog().toStdString();
    EXPECT_TRUE(lines[0].endsWith("Couldn't create the file 33 occured when Velmora tried to play/convert: 0\r"));
    const audiotest::MediaInfo second = audiotest::probeMedia(output.filePath("TRACK2.mp3").toStdString());
    EXPECT_NEAR(second.decodedSeconds, kTrackSeconds, 0.2);
}

// A FIFO named like the track's file freezes nothing: the track fails at once, the next is ripped.
TEST_F(EncoderRipTest, AFifoNamedLikeTheFileFailsItsTrackAtOnce)
{
    open();
    selectFormat(settings::kFormatOgg);
    checkRow(0);
    checkRow(1);
    ASSERT_EQ(::mkfifo(QFile::encodeName(output.filePath(QStringLiteral("TRACK1.ogg"))).constData(), 0644), 0);
    QElapsedTimer clock;
    clock.start();
    rip();
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_THAT(completion().toStdString(), HasSubstr("1 Tracks have been Ripped to "));
    EXPECT_THAT(errorsLog().toStdString(), HasSubstr(" 33 occured when Velmora tried to play/convert: 0\r\n"));
    struct stat status { };
    ASSERT_EQ(::lstat(QFile::encodeName(output.filePath(QStringLiteral("TRACK1.ogg"))).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(audioFiles(output.path()), (QStringList{QStringLiteral("TRACK1.ogg"), QStringLiteral("TRACK2.ogg")}));
}

struct OptionLikeFolder {
    const char* name;
    Format format;
    const char* folder; // relative: inside the window's (the current) folder
};

class OptionLikeFolderTest : public EncoderRipTest, public ::testing::WithParamInterface<OptionLikeFolder> { };

// A relative folder whose name starts with "-" reaches the encoder as a path, never as an option;
// one that reads like an address is a folder too.
TEST_P(OptionLikeFolderTest, IsRippedInto)
{
    open();
    const QString folder = QString::fromLatin1(GetParam().folder);
    window->generalOptions.txtExtractPath->setText(folder);
    selectFormat(GetParam().format.format);
    checkRow(0);
    rip();
    EXPECT_EQ(completion(), ripped(1, folder));
    const QString file = windowFolder.filePath(folder + QLatin1Char('/') + QString::fromLatin1(GetParam().format.file));
    const audiotest::MediaInfo info = audiotest::probeMedia(file.toStdString());
    ASSERT_TRUE(info.opened) << file.toStdString();
    EXPECT_EQ(info.codec, GetParam().format.codec);
    EXPECT_NEAR(info.decodedSeconds, kTrackSeconds, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Folders, OptionLikeFolderTest,
                         ::testing::Values(OptionLikeFolder{"LameOption", kMp3, "-V0"},
                                           OptionLikeFolder{"OggencOption", kOgg, "-q1"},
                                           OptionLikeFolder{"ColonLikeAnAddress", kMp3, "http:x"}),
                         [](const ::testing::TestParamInfo<OptionLikeFolder>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// --- Failed tracks leave nothing ----------------------------------------------------------------

// An encoder that cannot write (it made its file, then failed, as lame and oggenc do on a full disk).
TEST_F(EncoderRipTest, AnEncoderThatFailsLeavesNoFile)
{
    writeEncoder("oggenc.exe", ": > \"$out\"\ncat > /dev/null\nexit 1\n");
    open();
    selectFormat(settings::kFormatOgg);
    checkRow(0);
    rip();
    EXPECT_THAT(completion().toStdString(), HasSubstr("0 Tracks have been Ripped to "));
    EXPECT_THAT(errorsLog().toStdString(), HasSubstr(" occured when Velmora tried to play/convert: 0\r\n"));
    EXPECT_EQ(audioFiles(output.path()), QStringList{});
}

using testing_support::SmallDisk;

class FullDiskTest : public EncoderRipTest, public ::testing::WithParamInterface<Format> { };

// The real encoders onto a disk too small for one track: both tracks fail and leave nothing.
TEST_P(FullDiskTest, FailedTracksLeaveNoFiles)
{
    const QString small = output.filePath(QStringLiteral("small"));
    const SmallDisk disk(small, 40960); // about half a track
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    open();
    window->generalOptions.txtExtractPath->setText(small);
    selectFormat(GetParam().format);
    checkRow(0);
    checkRow(1);
    rip();
    EXPECT_THAT(completion().toStdString(), HasSubstr("0 Tracks have been Ripped to "));
    EXPECT_EQ(audioFiles(small), QStringList{});
    EXPECT_EQ(errorsLog().count("occured when Velmora tried to play/convert"), 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDiskTest, ::testing::Values(kMp3, kOgg), formatName);

} // namespace

// --- A missing encoder ------------------------------------------------------------------------

// The real lookup, with lame neither in the program folder nor on the PATH: the rip command names
// it, and no track is read, no folder made. With lame back on the PATH the same command rips.
TEST_F(EncoderRipTest, AMissingEncoderIsNamedBeforeAnythingIsRead)
{
    open();
    const QString folder = output.filePath(QStringLiteral("Ripped"));
    window->generalOptions.txtExtractPath->setText(folder);
    selectFormat(settings::kFormatMp3);
    checkRow(0);
    checkRow(1);
    window->tmrPlaybackPosition->stop();
    boxes.shown.clear();
    QTemporaryDir emptyPath;
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    window->Flash_FSCommand(QStringLiteral("IDC_FS_ExtractBtn"), QString());
    qputenv("PATH", savedPath);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              (platform::MessageBoxRequest{
                  QStringLiteral("The MP3 encoder \"lame\" was not found.\r\nInstall the Debian package \"lame\" and "
                                 "rip again."),
                  QStringLiteral("Encoder missing"), platform::MessageIcon::Critical, platform::MessageButtons::Ok}));
    EXPECT_EQ(window->PlaybackChannel, 0u) << "a track was opened";
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(windowFolder.filePath(QStringLiteral("Errors.log"))));

    boxes.shown.clear();
    window->Flash_FSCommand(QStringLiteral("IDC_FS_ExtractBtn"), QString());
    EXPECT_EQ(completion(), ripped(2, folder));
    EXPECT_EQ(audioFiles(folder), (QStringList{QStringLiteral("TRACK1.mp3"), QStringLiteral("TRACK2.mp3")}));
}
