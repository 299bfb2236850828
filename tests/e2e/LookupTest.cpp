// The demo disc looked up by the real program, MusicBrainz, gnudb and the Cover Art Archive served
// from this machine: a disc the server knows gives the FLAC files its titles, IDs and cover; a disc
// nobody knows, a server that refuses, and lookups switched off leave the disc's CD-TEXT, with no
// box; with lookups off nothing is asked at all.

#include "DemoDisc.h"
#include "EndToEndTest.h"
#include "FaceLayout.h"
#include "MediaFile.h"
#include "ServerThread.h"
#include "SettingsHive.h"
#include "Tools.h"
#include "platform/discid/DiscId.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace e2e {
namespace {

// One sector of CD audio: 588 stereo samples of 2 x 2 bytes, 588 * 4 = 2352.
constexpr qsizetype kSectorBytes = 2352;
const QString kReleaseId = QStringLiteral("5e0c4a48-9d1b-4a4c-8d0b-6f3c2a1e7b90");
const QString kArtistId = QStringLiteral("0b1d9b6e-3a7c-4f4e-9a43-2c9a6d8e1f55");
// Compared byte for byte with the picture taken out of the FLAC file, so the program has to embed
// what it was served unchanged.
const QByteArray kCover = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");

enum class Server {
    KnowsTheDisc, // MusicBrainz has one release of it, with a cover
    KnowsNothing, // MusicBrainz 404, gnudb no match
    Refuses, // nothing listens
};

// One row of the parameter table. The name ends up in the test's name and in a screenshot's file
// name, so it should hold letters and digits only.
struct LookupCase {
    const char* name;
    Server server;
    bool lookups; // the "Online Lookups" setting
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the
// struct's raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << c.name;
}

// The demo disc's MusicBrainz disc ID, as a simulated drive reports its table of contents.
QString demoDiscId()
{
    bass::CdToc toc;
    toc.kind = bass::kDriveSimulatedImage;
    qsizetype start = 0;
    // Starts are summed in bytes and turned into sectors only when stored. If the first track had
    // 235200 bytes, the second would start at sector 100. After the loop the sum is the end of the
    // last track, which is the lead-out.
    for (int track = 0; track < demodisc::kTrackCount; ++track) {
        toc.tracks.push_back({bass::DWORD(start / kSectorBytes), true});
        start += demodisc::trackPcm(track).size();
    }
    toc.leadOut = bass::DWORD(start / kSectorBytes);
    const auto id = platform::discid::musicBrainzDisc(toc);
    // No ID becomes an empty text, which SetUp() reports as a failure before anything is started.
    return id ? QString::fromStdString(id->id) : QString();
}

// Takes the 0-based index but counts from 1 in the text: index 0 gives "Served Song 1".
QString servedTitle(int track)
{
    return QStringLiteral("Served Song %1").arg(track + 1);
}

// MusicBrainz's answer for the disc: one release whose only medium is this disc.
QByteArray releaseAnswer(const QString& discId)
{
    const QJsonArray credit{QJsonObject{{"name", "The Served Band"},
                                        {"joinphrase", ""},
                                        {"artist", QJsonObject{{"id", kArtistId}, {"name", "The Served Band"}}}}};
    QJsonArray tracks;
    // The index is the last digit of both IDs, so the first track gets ...0100 and its recording
    // ...0200. One digit completes the UUID, which holds for up to ten tracks.
    for (int track = 0; track < demodisc::kTrackCount; ++track)
        tracks.append(
            QJsonObject{{"id", QStringLiteral("00000000-0000-4000-8000-00000000010%1").arg(track)},
                        {"position", track + 1},
                        {"number", QString::number(track + 1)},
                        {"title", servedTitle(track)},
                        {"artist-credit", credit},
                        {"recording",
                         QJsonObject{{"id", QStringLiteral("00000000-0000-4000-8000-00000000020%1").arg(track)},
                                     {"title", servedTitle(track)}}}});
    // The disc ID is repeated inside the medium, because a release can have several media and this
    // marks the one that was asked about.
    const QJsonObject medium{{"position", 1},
                             {"format", "CD"},
                             {"track-count", demodisc::kTrackCount},
                             {"discs", QJsonArray{QJsonObject{{"id", discId}}}},
                             {"tracks", tracks}};
    const QJsonObject release{
        {"id", kReleaseId},        {"title", "The Served Album"}, {"date", "2024-03-01"},       {"country", "XE"},
        {"artist-credit", credit}, {"label-info", QJsonArray{}},  {"media", QJsonArray{medium}}};
    return QJsonDocument(QJsonObject{{"releases", QJsonArray{release}}}).toJson();
}

// Puts a local server and the settings in place around the base fixture. The order matters: the
// service addresses and the hive must be ready before the base SetUp() starts the program, and the
// program is ended before the server is stopped.
class LookupTest : public EndToEndTest, public ::testing::WithParamInterface<LookupCase> {
protected:
    void SetUp() override
    {
        const LookupCase& c = GetParam();
        // The base fixture checks this too, but the settings are written into the home before its
        // SetUp() runs.
        ASSERT_TRUE(home().valid());
        discId = demoDiscId();
        ASSERT_FALSE(discId.isEmpty());
        QHash<QString, nettest::Answer> files;
        if (c.server == Server::KnowsTheDisc) {
            files.insert(QStringLiteral("/ws/2/discid/") + discId,
                         nettest::Answer{200, releaseAnswer(discId), 0, false});
            files.insert(QStringLiteral("/release/") + kReleaseId + QStringLiteral("/front-500"),
                         nettest::Answer{200, kCover, 0, false});
        } else {
            // Only gnudb gets an entry here, so a MusicBrainz request finds no listed answer. The
            // refusing case shares this table; the flag passed to the server sets it apart.
            files.insert(QStringLiteral("/~cddb/cddb.cgi"), nettest::Answer{200, "202 No match found\r\n", 0, false});
        }
        server = std::make_unique<ServerThread>(files, c.server == Server::Refuses);
        ASSERT_FALSE(server->address().isEmpty()) << "the local server does not listen";
        // All three services point to the one server, so a single log receives every request. The
        // old values are stored in the order of the array, which TearDown() relies on to pair them
        // by index.
        for (const char* variable : kVariables) {
            previous.append(qgetenv(variable));
            qputenv(variable, server->address().toUtf8());
        }
        // A failed ASSERT inside the helper returns only from the helper; the wrapper makes
        // SetUp() stop as well.
        ASSERT_NO_FATAL_FAILURE(writeSettings(c.lookups));
        EndToEndTest::SetUp();
    }
    void TearDown() override
    {
        EndToEndTest::TearDown();
        // value() gives an empty array past the end of the list, so a set-up that failed early
        // does not cause an out-of-range access here.
        for (std::size_t i = 0; i < std::size(kVariables); ++i)
            qputenv(kVariables[i], previous.value(qsizetype(i)));
        // The pointer is null when SetUp() failed early. After a completed test the body has
        // already stopped the server, so stop() has to bear a second call.
        if (server)
            server->stop();
    }
    void writeSettings(bool lookups)
    {
        // The qualification is needed because this method hides the free function of the same
        // name. The test expects FLAC files from the format value "5".
        e2e::writeSettings(home().hivePath(),
                           {{QStringLiteral("File Format"), QStringLiteral("5")},
                            {QStringLiteral("Online Lookups"), lookups ? QStringLiteral("1") : QStringLiteral("0")}});
    }
    QString ripped(int number) const
    {
        return QDir(home().ripFolder()).filePath(QStringLiteral("TRACK%1.flac").arg(number));
    }
    // The picture in a FLAC file, as metaflac exports it; empty when it holds none.
    static QByteArray pictureOf(const QString& path)
    {
        // The folder and its content vanish on return, so the picture is read completely first.
        // Without a picture metaflac leaves no file, the open fails and the result is empty.
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("picture"));
        QProcess::execute(QStringLiteral("metaflac"), {QStringLiteral("--export-picture-to=") + out, path});
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static constexpr const char* kVariables[] = {"TAMBERLYN_MUSICBRAINZ_URL", "TAMBERLYN_GNUDB_URL",
                                                 "TAMBERLYN_COVERART_URL"};
    QString discId;
    std::unique_ptr<ServerThread> server;
    QList<QByteArray> previous;
};

TEST_P(LookupTest, TheFilesCarryWhatTheLookupFoundOrTheDiscsOwnTexts)
{
    const LookupCase& c = GetParam();
    // Known: the disc, then its cover; unknown: MusicBrainz, then gnudb.
    if (c.lookups && c.server != Server::Refuses) {
        // Two requests are the least that both answering cases make. The wait lets them arrive
        // before the rip, which needs the looked-up texts.
        ASSERT_TRUE(waitUntil([&] { return server->requestsSoFar() >= 2; }, 15000));
    } else {
        // The condition is never true, so the full 1.5 seconds pass. The refusing case comes here
        // too, since no request can be counted for it.
        waitUntil([] { return false; }, 1500); // time enough for a lookup that should not happen
    }

    // The face's Tracks view, the first track checked, and a rip.
    clickAndSettle(face::tracksButton);
    const QImage list = program().shot();
    saveShot(list, QStringLiteral("lookup-") + QString::fromLatin1(c.name) + QStringLiteral("-list"));
    ASSERT_TRUE(program().click(panel::trackCheckBox(0)));
    waitUntil([] { return false; }, 300);
    ASSERT_TRUE(program().click(face::ripButton));
    const QString completed = QStringLiteral("\"Ripping Completed\"");
    // The titles are compared with their quotation marks, as the desktop lists them.
    const QSet<QString> expected{QStringLiteral("\"Tamberlyn\""), QStringLiteral("\"Ripping In Progress...\""),
                                 completed};
    QSet<QString> seen;
    // Titles are collected over all polls because a box may come and go before the end. The wait
    // stops at the completed box, at the first unexpected title or when the program ends, so a
    // failure need not use up the whole minute.
    waitUntil(
        [&] {
            for (const QString& title : desktop().windowTitles())
                seen.insert(title);
            return seen.contains(completed) || !QSet<QString>(seen).subtract(expected).isEmpty()
                || !program().running();
        },
        60000, 200);
    const QStringList others = QSet<QString>(seen).subtract(expected).values();
    EXPECT_TRUE(others.isEmpty()) << "other windows came up: " << others.join(u' ').toStdString();
    ASSERT_TRUE(seen.contains(completed)) << program().ending().toStdString();
    ASSERT_TRUE(program().answer(QStringLiteral("Ripping Completed"), 5000));

    const MediaFile file = inspectMedia(ripped(1));
    ASSERT_EQ(file.codec, QStringLiteral("flac"));
    // Both conditions are needed: the case with lookups off also has a server that knows the disc,
    // yet its file must carry the disc's own title.
    if (c.server == Server::KnowsTheDisc && c.lookups) {
        EXPECT_EQ(file.tags.value("title"), servedTitle(0));
        EXPECT_EQ(file.tags.value("album"), QStringLiteral("The Served Album"));
        EXPECT_EQ(file.tags.value("artist"), QStringLiteral("The Served Band"));
        EXPECT_EQ(file.tags.value("date"), QStringLiteral("2024-03-01"));
        EXPECT_EQ(file.tags.value("musicbrainz_albumid"), kReleaseId);
        EXPECT_EQ(file.tags.value("musicbrainz_discid"), discId);
        EXPECT_EQ(file.tags.value("musicbrainz_artistid"), kArtistId);
        EXPECT_EQ(pictureOf(ripped(1)), kCover);
    } else {
        EXPECT_EQ(file.tags.value("title"), demodisc::trackTitle(0));
        EXPECT_TRUE(file.tags.value("musicbrainz_albumid").isEmpty());
        EXPECT_TRUE(pictureOf(ripped(1)).isEmpty());
    }

    // Stopped before the log is read, so no request can still be added while the loop walks
    // through it.
    server->stop();
    const std::vector<nettest::Request>& asked = server->requestLog();
    if (!c.lookups) {
        EXPECT_TRUE(asked.empty()) << asked.size() << " requests with lookups off";
    }
    // -1 means no MusicBrainz request has been seen yet, so the first has nothing to be compared
    // with. Arrivals at 200 and 1250 ms pass with a gap of 1050; 200 and 1100 fail with 900.
    // Requests to the other services are skipped and do not reset the gap.
    qint64 lastMusicBrainz = -1;
    for (const nettest::Request& request : asked) {
        EXPECT_TRUE(request.headers.value("user-agent").startsWith("Tamberlyn/")) << request.target.toStdString();
        if (!request.path.startsWith(QStringLiteral("/ws/2/")))
            continue;
        if (lastMusicBrainz >= 0) {
            EXPECT_GE(request.arrivedMs - lastMusicBrainz, 1000) << "MusicBrainz asked twice within a second";
        }
        lastMusicBrainz = request.arrivedMs;
    }
    EXPECT_TRUE(program().running()) << program().ending().toStdString();
}

// The last case keeps a server that could answer, so an empty log shows that the setting, not a
// missing answer, prevented the lookup.
INSTANTIATE_TEST_SUITE_P(Servers, LookupTest,
                         ::testing::Values(LookupCase{"KnownDisc", Server::KnowsTheDisc, true},
                                           LookupCase{"UnknownDisc", Server::KnowsNothing, true},
                                           LookupCase{"ServerRefuses", Server::Refuses, true},
                                           LookupCase{"LookupsOff", Server::KnowsTheDisc, false}),
                         [](const ::testing::TestParamInfo<LookupCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace e2e
