// The rip log written by the rip job against the double: an entry per checked track with the
// checksums of the bytes the double delivered and the library's read report, failed and cancelled
// tracks, a second job appending its section, and a log that cannot be written.
#include "platform/audio/modBass.h"
#include "rip/Checksums.h"
#include "rip/RipFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class RipLogJobTest : public testing_support::RipFixture {
protected:
    QString logPath() const { return output.filePath(QStringLiteral("Rip log.txt")); }
    std::string logText() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().toStdString();
    }
    // The entry of a ripped track whose bytes the double made: byte i of the track is i & 0xFF.
    static std::string rippedEntry(int number, bool first, bool last, int reRead, int skipped,
                                   const std::string& extension = ".WAV")
    {
        std::string bytes(kTrackBytes, '\0');
        for (int i = 0; i < kTrackBytes; ++i)
            bytes[std::size_t(i)] = char(i & 0xFF);
        rip::TrackChecksums sums(kTrackBytes, first, last);
        sums.feed(bytes.data(), bytes.size());
        const auto hex = [](std::uint32_t value) {
            return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper().toStdString();
        };
        return "Track " + std::to_string(number) + ": TRACK" + std::to_string(number) + extension + "\r\n"
            + "  CRC32: " + hex(sums.crc32()) + "\r\n" + "  AccurateRip v1: " + hex(sums.accurateRipV1())
            + "  v2: " + hex(sums.accurateRipV2()) + "\r\n" + "  Sectors re-read: " + std::to_string(reRead)
            + "  skipped: " + std::to_string(skipped) + "  (secure with verification)\r\n"
            + "  AccurateRip: not checked (connection refused)\r\n" + "  Result: ripped\r\n";
    }
};

TEST_F(RipLogJobTest, ListsEveryCheckedTrackWithItsChecksumsReadReportAndResult)
{
    startWithDisc(4);
    audio.drives[0].readReports = {{}, {bass::kReadSecure, 5, 0}, {}, {bass::kReadSecure, 2, 1}};
    selectFormat(settings::kFormatWav);
    check({0, 1, 3});
    // Track 4 fails after its first block: the disc cannot be read further.
    audio.afterGetData = [&](bass::HSTREAM stream) {
        if (audio.channels[stream].track == 3)
            audio.readFailsFrom = 0;
    };
    runJob();
    const std::string log = logText();

    EXPECT_THAT(log, HasSubstr("Tamberlyn " TAMBERLYN_TEST_VERSION " rip log\r\n"));
    EXPECT_THAT(log, HasSubstr("Drive: Fake CD-ROM (physical drive)\r\n"));
    EXPECT_THAT(log, HasSubstr("Read mode: secure with verification\r\n"));
    // 50,000 bytes a track: 22 sectors each (the last one not full).
    EXPECT_THAT(log, HasSubstr("      1             0      22  audio\r\n"));
    EXPECT_THAT(log, HasSubstr("      4            66      22  audio\r\n"));
    EXPECT_THAT(log, HasSubstr("  Lead-out at sector 88\r\n"));
    EXPECT_THAT(log, HasSubstr("MusicBrainz disc ID: "));
    EXPECT_THAT(log, HasSubstr("Submission link: http"));

    EXPECT_THAT(log, HasSubstr(rippedEntry(1, true, false, 0, 0)));
    EXPECT_THAT(log, HasSubstr(rippedEntry(2, false, false, 5, 0)));
    EXPECT_THAT(log, Not(HasSubstr("Track 3:")));
    // The failed track: its reason as the box gave it, no checksums of the part that was read.
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_THAT(boxes.shown[0].text.toStdString(),
                HasSubstr("Error #39\r\nRead error at 00:00 of the track, sector 66 of the disc"));
    EXPECT_THAT(
        log,
        HasSubstr("Track 4: TRACK4.WAV\r\n  CRC32: -\r\n  AccurateRip v1: -  v2: -\r\n"
                  "  Sectors re-read: 2  skipped: 1  (secure with verification)\r\n"
                  "  AccurateRip: not checked (the track was not ripped whole)\r\n"
                  "  Result: failed (Read error at 00:00 of the track, sector 66 of the disc (error #39))\r\n"));
    EXPECT_THAT(log, HasSubstr("2 track(s) ripped, 1 failed, 0 stopped.\r\n"));
    // The database could not be asked (tests point it at a port where nothing listens): no summary.
    EXPECT_THAT(log, HasSubstr("Read offset correction: 0 (not known)\r\n"));
    EXPECT_THAT(log, Not(HasSubstr("tracks accurately ripped")));
    // The designed sentence, then the failed track.
    EXPECT_EQ(completion(), ripped(2) + QStringLiteral("\r\n1 track failed"));
}

struct ExtractorCase {
    const char* name;
    int format;
    const char* extension;
};

class RipLogExtractorTest : public RipLogJobTest, public ::testing::WithParamInterface<ExtractorCase> { };

// Each extractor feeds the checksums with every block it reads.
TEST_P(RipLogExtractorTest, ChecksumsAreOfTheBytesTheExtractorRead)
{
    startWithDisc(3);
    selectFormat(GetParam().format);
    check({1});
    runJob();
    EXPECT_THAT(logText(), HasSubstr(rippedEntry(2, false, false, 0, 0, GetParam().extension)));
}

INSTANTIATE_TEST_SUITE_P(Extractors, RipLogExtractorTest,
                         ::testing::Values(ExtractorCase{"Wav", settings::kFormatWav, ".WAV"},
                                           ExtractorCase{"Wma", settings::kFormatWma, ".WMA"},
                                           ExtractorCase{"Mp3", settings::kFormatMp3, ".mp3"},
                                           ExtractorCase{"Flac", settings::kFormatFlac, ".flac"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RipLogJobTest, ATrackCutShortByStopIsStoppedAndLaterTracksHaveNoEntry)
{
    startWithDisc(3);
    selectFormat(settings::kFormatMp3);
    check({0, 1, 2});
    frmRipp& rip = ripWindow();
    audio.afterGetData = [&](bass::HSTREAM stream) {
        if (audio.channels[stream].track == 1 && !rip.StopConfirmed)
            rip.cmdStop->click(); // answered Yes
    };
    runJob();
    const std::string log = logText();
    EXPECT_THAT(log, HasSubstr("Track 1: TRACK1.mp3\r\n"));
    EXPECT_THAT(log, HasSubstr("Track 2: TRACK2.mp3\r\n  CRC32: -\r\n"));
    EXPECT_THAT(log, HasSubstr("  Result: stopped\r\n"));
    EXPECT_THAT(log, Not(HasSubstr("Track 3:")));
    EXPECT_THAT(log, HasSubstr("1 track(s) ripped, 0 failed, 1 stopped; the job was stopped"));
    // The end says what became of the stopped track.
    EXPECT_EQ(completion(), ripped(1) + QStringLiteral("\r\n1 track stopped"));
}

TEST_F(RipLogJobTest, AnEncoderFailureGivesTheErrorsLogReason)
{
    startWithDisc(1);
    selectFormat(settings::kFormatOgg);
    check({0});
    audio.encodeStopFailure = bass::kErrCreate;
    runJob();
    EXPECT_THAT(logText(), HasSubstr("Track 1: TRACK1.ogg\r\n  CRC32: -\r\n"));
    EXPECT_THAT(logText(), HasSubstr("  Result: failed (Couldn't create the file (error code 33))\r\n"));
}

TEST_F(RipLogJobTest, AReadErrorOfAnEncodedTrackSaysWhere)
{
    startWithDisc(1);
    selectFormat(settings::kFormatOgg);
    check({0});
    audio.readFailsFrom = 10 * 2352;
    runJob();
    EXPECT_THAT(logText(),
                HasSubstr("  Result: failed (Read error at 00:00 of the track, sector 10 of the disc "
                          "(error code 39))\r\n"));
}

TEST_F(RipLogJobTest, ASecondJobAppendsItsSectionAndKeepsTheFirst)
{
    startWithDisc(2);
    selectFormat(settings::kFormatWav);
    check({0});
    runJob();
    const std::string first = logText();
    ASSERT_THAT(first, HasSubstr("Track 1: TRACK1.WAV"));

    ripping.reset();
    window->trackPanel.lsTracks->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    check({1});
    runJob();
    const std::string both = logText();
    ASSERT_GT(both.size(), first.size());
    EXPECT_EQ(both.substr(0, first.size()), first);
    const std::string second = both.substr(first.size());
    EXPECT_THAT(second, HasSubstr("rip log\r\n"));
    EXPECT_THAT(second, HasSubstr("Track 2: TRACK2.WAV"));
    EXPECT_THAT(second, Not(HasSubstr("Track 1:")));
}

TEST_F(RipLogJobTest, ALogThatCannotBeWrittenLosesNoTrackAndIsNotedInErrorsLog)
{
    startWithDisc(2);
    selectFormat(settings::kFormatWav);
    check({0, 1});
    ASSERT_TRUE(QDir(output.path()).mkdir(QStringLiteral("Rip log.txt"))); // a folder where the file would go
    runJob();
    EXPECT_EQ(sizeOf("TRACK1.WAV"), kTrackBytes + 44);
    EXPECT_EQ(sizeOf("TRACK2.WAV"), kTrackBytes + 44);
    ASSERT_EQ(boxes.shown.size(), 1u); // the completion message only
    EXPECT_EQ(completion(), ripped(2));
    QFile errors(programFolder.filePath(QStringLiteral("Errors.log")));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = errors.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2); // one line and the end
    EXPECT_THAT(lines[0].toStdString(), HasSubstr("The rip log could not be written: " + logPath().toStdString()));
}

// A job that reads no track writes no rip log: nothing checked, Stop before the first track, no drive.
enum class EmptyJob { NothingChecked, StopBeforeTheFirstTrack, NoDrive };

class RipLogEmptyJobTest : public RipLogJobTest, public ::testing::WithParamInterface<EmptyJob> { };

TEST_P(RipLogEmptyJobTest, WritesNoRipLog)
{
    switch (GetParam()) {
    case EmptyJob::NothingChecked: startWithDisc(3); break;
    case EmptyJob::StopBeforeTheFirstTrack:
        startWithDisc(3);
        check({0, 1, 2});
        ripWindow().StopConfirmed = true;
        break;
    case EmptyJob::NoDrive:
        audio.drives.clear();
        ASSERT_TRUE(startWindow());
        window->tmrPlaybackPosition->stop();
        setFolder(output.path());
        boxes.shown.clear();
        break;
    }
    selectFormat(settings::kFormatWav);
    runJob();
    EXPECT_EQ(completion(), ripped(0));
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_TRUE(QDir(output.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Jobs, RipLogEmptyJobTest,
                         ::testing::Values(EmptyJob::NothingChecked, EmptyJob::StopBeforeTheFirstTrack,
                                           EmptyJob::NoDrive),
                         [](const auto& testInfo) {
                             switch (testInfo.param) {
                             case EmptyJob::NothingChecked: return std::string("NothingChecked");
                             case EmptyJob::StopBeforeTheFirstTrack: return std::string("StopBeforeTheFirstTrack");
                             case EmptyJob::NoDrive: return std::string("NoDrive");
                             }
                             return std::string();
                         });

} // namespace
