// Ripping the demo disc through the face from a simulated drive that reads a few samples early or
// late, with the AccurateRip database served from this machine: the program finds the drive's
// correction (in the drive list, or on the disc itself), the WAV files are the disc's audio, and the
// rip log gives every track the database's verdict; with the database unreachable the rip still
// completes, says why nothing was checked, and shows no box but the completion box.

#include "DemoDisc.h"
#include "EndToEndTest.h"
#include "FaceLayout.h"
#include "ServerThread.h"
#include "SettingsHive.h"
#include "Tools.h"
#include "accuraterip/DatabaseAnswer.h"
#include "accuraterip/DatabaseClient.h"
#include "accuraterip/DiscIds.h"
#include "accuraterip/DriveOffsets.h"
#include "accuraterip/OffsetDetection.h"
#include "rip/Checksums.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cstring>

namespace e2e {
namespace {

constexpr qsizetype kSectorBytes = 2352;
constexpr qsizetype kSampleBytes = 4;
constexpr int kConfidence = 7;
const QString kDriveImage = QStringLiteral("Proof Drive");
const QString kDriveListPath = QStringLiteral("/accuraterip/DriveOffsets.bin");

enum class Database {
    ListNamesTheDrive, // the disc's entry, and a drive list with the simulated drive at its offset
    ListWithoutTheDrive, // the disc's entry, and a drive list that does not know the drive
    Refused, // nothing listens
};

struct VerifiedCase {
    const char* name;
    int driveOffset; // the correction the simulated drive needs ("read_offset")
    Database database;
    int applied; // the correction the program must apply
    const char* offsetLine; // the log's line in the head
    const char* verdict; // every track's line
    const char* readLine; // every track's line on how it was read
    const char* summary; // the job's last line; null: none
};

void PrintTo(const VerifiedCase& c, std::ostream* out)
{
    *out << c.name;
}

// The demo disc as one run of samples, and where each track starts in it (in bytes).
struct DemoAudio {
    QByteArray disc;
    std::vector<qsizetype> starts;
};

DemoAudio demoAudio()
{
    DemoAudio audio;
    for (int track = 0; track < demodisc::kTrackCount; ++track) {
        audio.starts.push_back(audio.disc.size());
        audio.disc += demodisc::trackPcm(track);
    }
    audio.starts.push_back(audio.disc.size());
    return audio;
}

// What the program writes for track `track` (from 0) when the drive needs `need` samples of
// correction and the program applies `applied`: output sample i is the drive's sample i + applied,
// which is the disc's sample i + applied - need; silence where the drive would read before the
// disc's start or past its lead-out, and where the drive holds no sample of the disc.
QByteArray expectedTrack(const DemoAudio& audio, int track, int need, int applied)
{
    const qsizetype samples = audio.disc.size() / kSampleBytes;
    const qsizetype first = audio.starts[std::size_t(track)] / kSampleBytes;
    const qsizetype end = audio.starts[std::size_t(track) + 1] / kSampleBytes;
    QByteArray pcm((end - first) * kSampleBytes, '\0');
    for (qsizetype i = first; i < end; ++i) {
        const qsizetype driveSample = i + applied;
        const qsizetype discSample = driveSample - need;
        if (driveSample < 0 || driveSample >= samples || discSample < 0 || discSample >= samples)
            continue;
        std::memcpy(pcm.data() + (i - first) * kSampleBytes, audio.disc.constData() + discSample * kSampleBytes,
                    std::size_t(kSampleBytes));
    }
    return pcm;
}

// The database's IDs of the demo disc, from its tracks' lengths, as a simulated drive reports its
// table of contents.
accuraterip::DiscIds demoDiscIds(const DemoAudio& audio)
{
    bass::CdToc toc;
    toc.kind = bass::kDriveSimulatedImage;
    for (int track = 0; track < demodisc::kTrackCount; ++track)
        toc.tracks.push_back({bass::DWORD(audio.starts[std::size_t(track)] / kSectorBytes), true});
    toc.leadOut = bass::DWORD(audio.disc.size() / kSectorBytes);
    return *accuraterip::discIdsFor(toc, accuraterip::tocSourceOf(toc));
}

// The database's entry for the demo disc: every track's checksum of the disc's own audio, and of its
// sector 450, at kConfidence.
QByteArray demoDiscEntry(const DemoAudio& audio, const accuraterip::DiscIds& ids)
{
    accuraterip::Pressing pressing;
    pressing.ids = ids;
    for (int track = 0; track < demodisc::kTrackCount; ++track) {
        const qsizetype start = audio.starts[std::size_t(track)];
        const QByteArray pcm = audio.disc.mid(start, audio.starts[std::size_t(track) + 1] - start);
        rip::TrackChecksums sums(std::uint64_t(pcm.size()), track == 0, track + 1 == demodisc::kTrackCount);
        sums.feed(pcm.constData(), std::size_t(pcm.size()));
        const auto* sector450 = reinterpret_cast<const unsigned char*>(pcm.constData())
            + qsizetype(accuraterip::kChecksumSector) * kSectorBytes;
        pressing.tracks.push_back({kConfidence, sums.accurateRipV2(), accuraterip::sector450Checksum(sector450)});
    }
    return accuraterip::databaseAnswerBytes({pressing});
}

class VerifiedRipTest : public EndToEndTest, public ::testing::WithParamInterface<VerifiedCase> {
protected:
    // The drive, the settings and the database are ready before the program starts.
    void SetUp() override
    {
        const VerifiedCase& c = GetParam();
        previousAddress = qgetenv(accuraterip::kDatabaseAddressVariable);
        ASSERT_TRUE(home().valid());
        audio = demoAudio();
        for (qsizetype start : audio.starts)
            ASSERT_EQ(start % kSectorBytes, 0) << "the demo disc's tracks are not whole sectors";
        ids = demoDiscIds(audio);
        ASSERT_NO_FATAL_FAILURE(makeDrive(c.driveOffset));
        ASSERT_NO_FATAL_FAILURE(writeSettings());

        QHash<QString, QByteArray> files;
        files.insert(discFile(), demoDiscEntry(audio, ids));
        std::vector<accuraterip::DriveOffset> drives{{QStringLiteral("PLEXTOR - DVDR   PX-716A"), 30, 900},
                                                     {QStringLiteral("HL-DT-ST - DVDRAM GH24NSB0"), 6, 420}};
        if (c.database == Database::ListNamesTheDrive)
            drives.push_back({QStringLiteral("TAMBERLYN - SIMULATED DRIVE"), c.driveOffset, 12});
        files.insert(kDriveListPath, accuraterip::driveOffsetsBytes(drives));
        server = std::make_unique<ServerThread>(files, c.database == Database::Refused);
        ASSERT_FALSE(server->address().isEmpty()) << "the local server does not listen";

        // The program's environment is taken from this process's.
        qputenv(accuraterip::kDatabaseAddressVariable, server->address().toUtf8());
        EndToEndTest::SetUp();
    }

    void TearDown() override
    {
        EndToEndTest::TearDown();
        qputenv(accuraterip::kDatabaseAddressVariable, previousAddress);
        if (server)
            server->stop();
    }

    // A copy of the demo disc in the home's own drive folder, as a drive that needs `offset`.
    void makeDrive(int offset)
    {
        e2e::demodisc::copyAsHomeDrive(home().path(), kDriveImage,
                                       "{ \"read_offset\": " + QByteArray::number(offset) + " }\n");
    }

    // The second drive and WAV files. The drives are listed physical drives first (a test machine
    // has none), then the program folder's images (the demo disc), then the home's: the log's
    // "Drive:" line tells when the rip read another drive.
    void writeSettings()
    {
        e2e::writeSettings(home().hivePath(),
                           {{QStringLiteral("Drive Index"), QStringLiteral("1")},
                            {QStringLiteral("File Format"), QStringLiteral("1")}});
    }

    QString discFile() const { return QStringLiteral("/accuraterip/") + accuraterip::discPath(ids); }

    void checkEveryTrack()
    {
        clickAndSettle(face::tracksButton);
        for (int row = 0; row < panel::kRowCount; ++row) {
            const QImage before = program().shot();
            ASSERT_TRUE(program().click(panel::trackCheckBox(row)));
            const QRect box(panel::trackCheckBox(row) - QPoint(7, 7), QSize(15, 15));
            ASSERT_TRUE(waitUntil([&] { return !sameArea(program().shot(), before, box); }, 2000))
                << "the box of row " << row << " does not check";
        }
    }

    QString log() const
    {
        QFile file(QDir(home().ripFolder()).filePath(QStringLiteral("Rip log.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The log's entry of track `number` (from 1), up to its result.
    static QString entry(const QString& log, int number)
    {
        const qsizetype from = log.indexOf(QStringLiteral("Track %1: ").arg(number));
        const qsizetype to = log.indexOf(QStringLiteral("  Result: "), from);
        return from < 0 || to < 0 ? QString() : log.mid(from, to - from);
    }
    QByteArray wavData(int number) const
    {
        QFile file(QDir(home().ripFolder()).filePath(QStringLiteral("TRACK%1.WAV").arg(number)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.left(4), "RIFF") << "TRACK" << number << ".WAV";
        return bytes.mid(44);
    }

    DemoAudio audio;
    accuraterip::DiscIds ids;
    std::unique_ptr<ServerThread> server;
    QByteArray previousAddress;
};

TEST_P(VerifiedRipTest, RipsEveryTrackAndTheLogGivesTheDatabasesVerdict)
{
    const VerifiedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(checkEveryTrack());

    // Rip, and watch the windows that come up until the job is done: a box the job should not show
    // ends the wait at once (it would hold the job until answered).
    ASSERT_TRUE(program().click(face::ripButton));
    const QString completed = QStringLiteral("\"Ripping Completed\"");
    const QSet<QString> expectedWindows{QStringLiteral("\"Tamberlyn\""), QStringLiteral("\"Ripping In Progress...\""),
                                        completed};
    QSet<QString> seen;
    waitUntil(
        [&] {
            for (const QString& title : desktop().windowTitles())
                seen.insert(title);
            return seen.contains(completed) || !QSet<QString>(seen).subtract(expectedWindows).isEmpty()
                || !program().running();
        },
        90000, 200);
    const QStringList others = QSet<QString>(seen).subtract(expectedWindows).values();
    EXPECT_TRUE(others.isEmpty()) << "other windows came up: " << others.join(u' ').toStdString();
    ASSERT_TRUE(seen.contains(completed))
        << "no \"Ripping Completed\" box (" << program().ending().toStdString() << ")";
    QImage box;
    ASSERT_TRUE(program().answer(QStringLiteral("Ripping Completed"), 5000, &box));
    saveShot(box, QStringLiteral("verified-rip-") + QString::fromLatin1(c.name) + QStringLiteral("-completed"));
    EXPECT_TRUE(desktop().waitForNoWindow(QStringLiteral("^Ripping In Progress\\.\\.\\.$"), 5000));

    QStringList files{QStringLiteral("Rip log.txt")};
    for (int track = 0; track < demodisc::kTrackCount; ++track)
        files << QStringLiteral("TRACK%1.WAV").arg(track + 1);
    EXPECT_EQ(QDir(home().ripFolder()).entryList(QDir::Files, QDir::Name), files);
    const QString text = log();
    ASSERT_FALSE(text.isEmpty()) << "no rip log";
    EXPECT_TRUE(text.contains(
        QStringLiteral("Drive: Tamberlyn Virtual CD (%1) (disc image in a simulated drive)\r\n").arg(kDriveImage)))
        << "the rip did not read the prepared drive:\n"
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.offsetLine) + QStringLiteral("\r\n"))) << text.toStdString();
    for (int track = 0; track < demodisc::kTrackCount; ++track) {
        const QString said = entry(text, track + 1);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Track %1: TRACK%1.WAV\r\n").arg(track + 1))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("  ") + QString::fromLatin1(c.verdict) + QStringLiteral("\r\n")))
            << "track " << track + 1 << ":\n"
            << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.readLine) + QStringLiteral("\r\n")))
            << "track " << track + 1 << ":\n"
            << said.toStdString();
        EXPECT_TRUE(wavData(track + 1) == expectedTrack(audio, track, c.driveOffset, c.applied))
            << "TRACK" << track + 1 << ".WAV is not the disc's audio as read with a correction of " << c.applied;
    }
    if (c.summary) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.summary) + QStringLiteral("\r\n"))) << text.toStdString();
    } else {
        EXPECT_FALSE(text.contains(QStringLiteral("tracks accurately ripped"))) << text.toStdString();
    }

    server->stop();
    if (c.database != Database::Refused) {
        // One question each: the disc's entry and the drive list.
        EXPECT_EQ(server->requests(discFile()), 1);
        EXPECT_EQ(server->requests(kDriveListPath), 1);
    }
    EXPECT_TRUE(program().running()) << program().ending().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drives, VerifiedRipTest,
                         ::testing::Values(VerifiedCase{"OffsetFromTheDriveList", 6, Database::ListNamesTheDrive, 6,
                                                        "Read offset correction: +6 (AccurateRip drive list)",
                                                        "AccurateRip: accurately ripped (confidence 7)",
                                                        "  Read: one fast pass, proven by the AccurateRip database",
                                                        "AccurateRip: 5 of 5 tracks accurately ripped"},
                                           VerifiedCase{"OffsetDetectedOnTheDisc", -30, Database::ListWithoutTheDrive,
                                                        -30, "Read offset correction: -30 (detected on this disc)",
                                                        "AccurateRip: accurately ripped (confidence 7)",
                                                        "  Read: one fast pass, proven by the AccurateRip database",
                                                        "AccurateRip: 5 of 5 tracks accurately ripped"},
                                           // Nobody tells the correction: the files are the drive's reads as they come.
                                           VerifiedCase{"DatabaseRefusesTheConnection", 6, Database::Refused, 0,
                                                        "Read offset correction: 0 (not known)",
                                                        "AccurateRip: not checked (connection refused)",
                                                        "(secure with verification)", nullptr}),
                         [](const ::testing::TestParamInfo<VerifiedCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace e2e
