// The main window ripping from simulated drives that read a few samples early or late, with the
// AccurateRip database served from this machine: the drive's correction comes from the user, the
// drive list or the disc itself; each track's verdict, the job's summary and test & copy's CRCs
// reach the rip log and the completion box; a track the database proves is read once.
#include "LocalHttpServer.h"
#include "SimulatedDriveWindow.h"
#include "accuraterip/DatabaseAnswer.h"
#include "accuraterip/DatabaseClient.h"
#include "accuraterip/DiscIds.h"
#include "accuraterip/DriveOffsets.h"
#include "accuraterip/OffsetDetection.h"
#include "platform/audio/SystemAudioLibrary.h"
#include "platform/audio/modBass.h"
#include "rip/Checksums.h"
#include "rip/frmRipp.h"
#include "support/MainWindowFixture.h"

#include "discgen/DiscImage.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace accuraterip;

constexpr std::size_t kTrackSectors = 600; // 8 s a track
constexpr int kTracks = 3;
const QString kDriveName = QStringLiteral("TAMBERLYN - SIMULATED DRIVE");

class ProvenRipJobTest : public ::testing::Test, protected testing_support::SimulatedDriveWindow {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        qputenv(kDatabaseAddressVariable, server.address().toUtf8());
    }

    void TearDown() override
    {
        closeWindow();
        qputenv(kDatabaseAddressVariable, "http://127.0.0.1:9");
    }

    // A disc of three tracks of noise in a simulated drive described by `profile`, and the window
    // over it, set to rip WAV files.
    void open(const std::string& profile)
    {
        openDisc(std::vector<std::size_t>(kTracks, kTrackSectors), 90, profile);
        if (HasFatalFailure())
            return;
        window->formatPanel.optExtractMode[settings::kFormatWav]->setChecked(true);
        bass::CdToc toc;
        ASSERT_TRUE(audio->cdGetToc(0, &toc));
        ids = *discIdsFor(toc, tocSourceOf(toc));
    }

    // The database's entry for the disc as the image holds it, every track at `confidence`; the
    // track at `wrong` (when given) with another checksum, as a bad pressing's.
    void serveDisc(int confidence, int wrong = -1)
    {
        Pressing pressing;
        pressing.ids = ids;
        for (int i = 0; i < kTracks; ++i) {
            const QByteArray pcm = track(std::size_t(i));
            rip::TrackChecksums sums(std::uint64_t(pcm.size()), i == 0, i + 1 == kTracks);
            sums.feed(pcm.constData(), std::size_t(pcm.size()));
            const auto* sector450 = reinterpret_cast<const unsigned char*>(pcm.constData()) + 450 * 2352;
            pressing.tracks.push_back(
                {confidence, sums.accurateRipV2() + (i == wrong ? 1u : 0u), sector450Checksum(sector450)});
        }
        server.serve(discFile(), databaseAnswerBytes({pressing}));
    }
    QString discFile() const { return QStringLiteral("/accuraterip/") + discPath(ids); }
    void serveDriveList(int offset)
    {
        server.serve(QStringLiteral("/accuraterip/DriveOffsets.bin"),
                     driveOffsetsBytes({{QStringLiteral("PLEXTOR - DVDR   PX-716A"), 30, 900},
                                        {QStringLiteral("TAMBERLYN - SIMULATED DRIVE"), offset, 12}}));
    }

    void checkAll()
    {
        for (int row = 0; row < kTracks; ++row)
            window->trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    // Runs a rip job; the boxes it shows are the only ones recorded afterwards.
    void rip()
    {
        boxes.shown.clear();
        frmRipp ripping(window->ripWindowParts());
        ripping.tmrRipp->stop();
        ripping.RunRipJob();
    }
    QString log() const
    {
        QFile file(output.filePath(QStringLiteral("Rip log.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The log's entry of track `number` (from 1), up to its result.
    QString entry(int number) const
    {
        const QString text = log();
        const qsizetype from = text.lastIndexOf(QStringLiteral("Track %1: ").arg(number));
        const qsizetype to = text.indexOf(QStringLiteral("  Result: "), from);
        return from < 0 || to < 0 ? QString() : text.mid(from, to - from);
    }
    QByteArray wav(int number) const
    {
        QFile file(output.filePath(QStringLiteral("TRACK%1.WAV").arg(number)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().mid(44) : QByteArray();
    }
    // The image's track as a drive corrected by `offset` reads it: silence outside the disc.
    QByteArray expectedTrack(int index, int offset) const
    {
        QByteArray expected = track(std::size_t(index));
        const qsizetype outside = qsizetype(std::abs(offset)) * 4;
        if (offset < 0 && index == 0)
            expected.replace(0, outside, QByteArray(outside, '\0'));
        if (offset > 0 && index == kTracks - 1)
            expected.replace(expected.size() - outside, outside, QByteArray(outside, '\0'));
        return expected;
    }
    QString completion() const { return boxes.shown.empty() ? QString() : boxes.shown.back().text; }

    TemporaryRegistry registry;
    fakes::RecordingMessageBoxes boxes;
    nettest::LocalHttpServer server;
    DiscIds ids;
};

// Where the drive's correction comes from, and that with it every track is accurately ripped in
// one fast pass.
struct OffsetCase {
    const char* name;
    int driveOffset; // what the simulated drive needs
    std::optional<int> listed; // the drive list's value for the drive; none: not listed
    std::optional<int> own; // the user's own value, stored for the drive
    const char* line; // the log's line
};

class OffsetSourceTest : public ProvenRipJobTest, public ::testing::WithParamInterface<OffsetCase> { };

TEST_P(OffsetSourceTest, TheCorrectionIsAppliedAndEveryTrackIsProvenInOnePass)
{
    const OffsetCase& c = GetParam();
    open("{ \"read_offset\": " + std::to_string(c.driveOffset) + " }");
    serveDisc(5);
    if (c.listed)
        serveDriveList(*c.listed);
    if (c.own)
        registry.writeHive(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Orvandel Tamberlyn\\Settings]\n\"Read "
                                          "Offset: %1\"=\"%2\"\n")
                               .arg(kDriveName)
                               .arg(*c.own)
                               .toUtf8());
    window->LoadSettings();
    window->generalOptions.txtExtractPath->setText(output.path());
    window->formatPanel.optExtractMode[settings::kFormatWav]->setChecked(true);
    checkAll();
    rip();

    const QString text = log();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.line) + QStringLiteral("\r\n"))) << text.toStdString();
    for (int i = 0; i < kTracks; ++i) {
        EXPECT_TRUE(wav(i + 1) == expectedTrack(i, c.driveOffset)) << "track " << i + 1;
        const QString said = entry(i + 1);
        EXPECT_TRUE(said.contains(QStringLiteral("  AccurateRip: accurately ripped (confidence 5)\r\n")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("  Read: one fast pass, proven by the AccurateRip database\r\n")))
            << said.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("AccurateRip: 3 of 3 tracks accurately ripped\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("not checked against")));
    EXPECT_EQ(completion(),
              QStringLiteral("3 Tracks have been Ripped to ") + output.path()
                  + QStringLiteral("\r\nAccurateRip: 3 of 3 tracks accurately ripped"));
}

INSTANTIATE_TEST_SUITE_P(Sources, OffsetSourceTest,
                         ::testing::Values(OffsetCase{"FromTheDriveList", 6, 6, std::nullopt,
                                                      "Read offset correction: +6 (AccurateRip drive list)"},
                                           OffsetCase{"DetectedOnTheDisc", -30, std::nullopt, std::nullopt,
                                                      "Read offset correction: -30 (detected on this disc)"},
                                           OffsetCase{"SetByTheUserBeforeTheList", 667, 12, 667,
                                                      "Read offset correction: +667 (set by the user)"}),
                         [](const ::testing::TestParamInfo<OffsetCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ProvenRipJobTest, ADetectedCorrectionIsKeptForTheDriveAndUsedAgain)
{
    open(R"({ "read_offset": -30 })");
    serveDisc(3);
    checkAll();
    rip();
    EXPECT_TRUE(log().contains(QStringLiteral("Read offset correction: -30 (detected on this disc)\r\n")));
    EXPECT_TRUE(registry.hiveText().contains(("\"Found Read Offset: " + kDriveName + "\"=\"-30\"").toUtf8()))
        << registry.hiveText().toStdString();

    // The next rip reads with it, without looking for it again.
    QFile::remove(output.filePath(QStringLiteral("Rip log.txt")));
    rip();
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Read offset correction: -30 (detected on an earlier disc)\r\n")))
        << text.toStdString();
    EXPECT_TRUE(wav(1) == expectedTrack(0, -30));
    EXPECT_TRUE(text.contains(QStringLiteral("AccurateRip: 3 of 3 tracks accurately ripped\r\n")));
}

TEST_F(ProvenRipJobTest, ATrackThePressingsDoNotMatchIsReadAgainSecurelyAndSaidToBeNotAccurate)
{
    open(R"({ "read_offset": 6 })");
    serveDriveList(6);
    serveDisc(4, 1);
    checkAll();
    rip();
    EXPECT_TRUE(entry(1).contains(QStringLiteral("  AccurateRip: accurately ripped (confidence 4)\r\n")));
    EXPECT_TRUE(entry(3).contains(QStringLiteral("  AccurateRip: accurately ripped (confidence 4)\r\n")));
    const QString second = entry(2);
    EXPECT_TRUE(second.contains(QStringLiteral("  AccurateRip: not accurately ripped\r\n"))) << second.toStdString();
    EXPECT_TRUE(second.contains(
        QStringLiteral("  Read: securely, after a fast pass that the AccurateRip database did not confirm\r\n")));
    EXPECT_TRUE(second.contains(QStringLiteral("(secure with verification)\r\n"))) << second.toStdString();
    EXPECT_TRUE(wav(2) == expectedTrack(1, 6)) << "the secure read replaces the fast pass's file";
    EXPECT_TRUE(log().contains(QStringLiteral("AccurateRip: 2 of 3 tracks accurately ripped\r\n")));
    EXPECT_TRUE(completion().endsWith(QStringLiteral("\r\nAccurateRip: 2 of 3 tracks accurately ripped")));
}

// What the log says when the database cannot vouch for the disc; the rip itself goes on as ever.
struct UncheckedCase {
    const char* name;
    const char* verdict; // every track's line
    bool summary; // the database was asked and answered
};

class UncheckedDiscTest : public ProvenRipJobTest, public ::testing::WithParamInterface<UncheckedCase> { };

TEST_P(UncheckedDiscTest, EveryTrackIsRippedSecurelyAndTheLogSaysWhy)
{
    const UncheckedCase& c = GetParam();
    open(R"({ "read_offset": 6 })");
    const std::string name = c.name;
    if (name == "LookupsOff")
        window->generalOptions.chkOnlineLookups->setChecked(false);
    if (name == "ServerDown")
        server.close();
    if (name == "OnlyConfidenceOne")
        serveDisc(1);
    if (name == "ServerTooSlow") // the service gives up after two attempts of 10 s each
        server.serve(discFile(), nettest::Answer{200, QByteArray(), 60000, false});
    if (name == "AnswerThatCannotBeRead")
        server.serve(discFile(), QByteArray("<html>busy</html>"));
    checkAll();
    rip();
    for (int i = 0; i < kTracks; ++i) {
        const QString said = entry(i + 1);
        EXPECT_TRUE(said.contains(QStringLiteral("  ") + QString::fromLatin1(c.verdict) + QStringLiteral("\r\n")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("(secure with verification)\r\n"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("  Read: "))) << "no fast pass without the database's proof";
    }
    EXPECT_EQ(boxes.shown.size(), 1u) << "only the completion box";
    const QString summary =
        QStringLiteral("AccurateRip: %1 of 3 tracks accurately ripped").arg(name == "OnlyConfidenceOne" ? 3 : 0);
    EXPECT_EQ(log().contains(summary), c.summary);
    EXPECT_EQ(completion().endsWith(summary), c.summary) << completion().toStdString();
    if (name == "LookupsOff") {
        EXPECT_EQ(server.requestCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncheckedDiscTest,
    ::testing::Values(UncheckedCase{"NotInTheDatabase", "AccurateRip: not in the database", true},
                      UncheckedCase{"OnlyConfidenceOne", "AccurateRip: accurately ripped (confidence 1)", true},
                      UncheckedCase{"ServerDown", "AccurateRip: not checked (connection refused)", false},
                      UncheckedCase{"ServerTooSlow", "AccurateRip: not checked (timed out)", false},
                      UncheckedCase{"AnswerThatCannotBeRead",
                                    "AccurateRip: not checked (the database's answer cannot be read)", false},
                      UncheckedCase{"LookupsOff", "AccurateRip: not checked (lookups off)", false}),
    [](const ::testing::TestParamInfo<UncheckedCase>& param) { return std::string(param.param.name); });

TEST_F(ProvenRipJobTest, TheDatabaseIsAskedOnceForADisc)
{
    open(R"({ "read_offset": 6 })");
    serveDriveList(6);
    serveDisc(2);
    checkAll();
    rip();
    rip();
    EXPECT_EQ(server.requestCount(discFile()), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/accuraterip/DriveOffsets.bin")), 1);
    EXPECT_EQ(log().count(QStringLiteral("AccurateRip: 3 of 3 tracks accurately ripped\r\n")), 2);
}

// Test & copy reads every track twice: a drive whose reads wander (and that paranoia puts right)
// gives equal reads; a sector that never reads leaves its track suspicious.
TEST_F(ProvenRipJobTest, TestAndCopyFindsNoFalseDoubtAndFindsASectorThatNeverReads)
{
    open(R"({ "faults": [
        { "from": 100, "to": 140, "jitter": 6, "times": 2 },
        { "from": 700, "to": 700, "fail": -1 },
        { "from": 1300, "to": 1330, "jitter": 4, "times": 1 } ] })");
    window->generalOptions.chkTestAndCopy->setChecked(true);
    checkAll();
    boxes.answers = {platform::MessageAnswer::Ok, platform::MessageAnswer::Ok};
    rip();
    for (const int number : {1, 3}) {
        const QString said = entry(number);
        EXPECT_TRUE(said.contains(QStringLiteral("  Test CRC "))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("suspicious"))) << said.toStdString();
        EXPECT_TRUE(wav(number) == track(number - 1));
        // Both CRCs are the file's.
        const qsizetype at = said.indexOf(QStringLiteral("  Test CRC "));
        const QString line = said.mid(at, said.indexOf(QStringLiteral("\r\n"), at) - at);
        EXPECT_EQ(line.mid(11, 8), line.mid(30, 8)) << line.toStdString();
    }
    const QString second = entry(2);
    EXPECT_TRUE(second.contains(
        QStringLiteral("  Test CRC -, copy CRC -  suspicious (sector 100 of the track could not be read)\r\n")))
        << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("  AccurateRip: not checked (the track was not ripped whole)\r\n")));
}

} // namespace
