// The main window over the double, MusicBrainz, gnudb and the Cover Art Archive served from this
// machine: what a lookup puts on the track panel and into the ripped files, the chooser, a disc
// taken out during a lookup, and lookups switched off.
#include "net/LocalHttpServer.h"
#include "rip/RipFixture.h"
#include "support/DeadServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>

namespace {

constexpr const char* kDiscId = "R3Wt0GHHZi4zwxymioehulB6dKY-";
constexpr const char* kFirstRelease = "47cd982f-d318-4662-b5f8-92c8b58db049";
constexpr const char* kSecondRelease = "82bfe9b2-5e9c-4167-a344-4dfd7ed0e5d2";

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TAMBERLYN_LOOKUP_FIXTURES "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The answer listing only the release at `index` of the fixture with several.
QByteArray onlyRelease(int index)
{
    QJsonObject answer = QJsonDocument::fromJson(fixture("mb-several.json")).object();
    answer[QStringLiteral("releases")] = QJsonArray{answer[QStringLiteral("releases")].toArray().at(index)};
    return QJsonDocument(answer).toJson();
}

const QByteArray kCover =
    QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108020000009077"
                        "53de0000000c4944415408d763f8ffff3f0005fe02fea7d6a4c80000000049454e44ae426082");

class DiscLookupWindowTest : public testing_support::RipFixture {
protected:
    void SetUp() override
    {
        RipFixture::SetUp();
        ASSERT_TRUE(server.listening());
        for (const char* variable : {"TAMBERLYN_MUSICBRAINZ_URL", "TAMBERLYN_GNUDB_URL", "TAMBERLYN_COVERART_URL"})
            qputenv(variable, server.address().toUtf8());
    }
    void TearDown() override
    {
        testing_support::pointServicesAtDeadAddresses();
        RipFixture::TearDown();
    }
    // The four-track disc the lookup fixtures describe (its MusicBrainz disc ID is kDiscId).
    void startWithKnownDisc()
    {
        fakes::FakeDrive drive;
        drive.trackLengths.assign(4, kTrackBytes);
        drive.tocSectors = {15213, 17364, 16418, 17105};
        audio.drives = {drive};
        ASSERT_TRUE(startWindow());
        window->tmrPlaybackPosition->stop();
        setFolder(output.path());
        ASSERT_EQ(window->discTexts().discKey(), QString::fromLatin1(kDiscId));
    }
    static QString discPath() { return QStringLiteral("/ws/2/discid/") + QString::fromLatin1(kDiscId); }
    QString title(int row) const { return window->trackPanel.lsTracks->topLevelItem(row)->text(cd::kColumnTitle); }
    int musicBrainzRequests() const
    {
        return int(std::count_if(server.requests().begin(), server.requests().end(),
                                 [](const nettest::Request& request) { return request.path.startsWith("/ws/2/"); }));
    }
    void takeTheDiscOut()
    {
        audio.drives[0].ready = false;
        window->RefreshTrackList();
    }
    void putTheDiscBack()
    {
        audio.drives[0].ready = true;
        window->RefreshTrackList();
    }

    nettest::LocalHttpServer server;
};

TEST_F(DiscLookupWindowTest, OneReleaseFillsThePanelAndTheFilesTagsWithItsCover)
{
    server.serve(discPath(), onlyRelease(1));
    server.serve(QStringLiteral("/release/") + kSecondRelease + QStringLiteral("/front-500"), kCover);
    startWithKnownDisc();
    ASSERT_TRUE(nettest::waitUntil([this] { return window->trackPanel.txtCDAlbum->text() == "Harbour Lights"; }, 5000));
    EXPECT_EQ(window->trackPanel.txtCDArtist->text(), QStringLiteral("The Marlow Tide"));
    EXPECT_FALSE(title(0).isEmpty());
    ASSERT_TRUE(nettest::waitUntil([this] { return !window->discTexts().coverImage().isEmpty(); }, 5000));

    // What was asked: the disc with its table of contents, then the cover; each named the program.
    ASSERT_GE(server.requests().size(), 2u);
    const nettest::Request& asked = server.requests().front();
    EXPECT_THAT(asked.target.toStdString(),
                ::testing::StartsWith(discPath().toStdString() + "?toc=1+4+66250+150+15363+32727+49145&inc="));
    for (const nettest::Request& request : server.requests())
        EXPECT_THAT(request.headers.value("user-agent").toStdString(), ::testing::StartsWith("Tamberlyn/"));

    selectFormat(settings::kFormatMp3);
    check({0});
    runJob();
    ASSERT_EQ(tags.calls.size(), 1u);
    const platform::FileTags& first = tags.calls[0].tags;
    EXPECT_EQ(first.title, title(0));
    EXPECT_EQ(first.album, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(first.albumArtist, QStringLiteral("The Marlow Tide"));
    EXPECT_EQ(first.musicBrainzAlbumId, QString::fromLatin1(kSecondRelease));
    EXPECT_EQ(first.musicBrainzAlbumArtistIds, QStringList{"b9a54799-246e-45f7-9a99-67131defac9d"});
    EXPECT_FALSE(first.musicBrainzTrackId.isEmpty());
    EXPECT_FALSE(first.musicBrainzReleaseTrackId.isEmpty());
    EXPECT_EQ(first.musicBrainzDiscId, QString::fromLatin1(kDiscId));
    EXPECT_EQ(first.coverImage, kCover);
    EXPECT_EQ(first.coverMimeType, QStringLiteral("image/png"));
}

TEST_F(DiscLookupWindowTest, SeveralReleasesOpenTheChooserAndTheChoiceIsKeptForTheDisc)
{
    server.serve(discPath(), fixture("mb-several.json"));
    startWithKnownDisc();
    window->show();
    ASSERT_TRUE(nettest::waitUntil([this] { return window->releaseLookup().chooser() != nullptr; }, 5000));
    cd::ReleaseChooser* chooser = window->releaseLookup().chooser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    ASSERT_EQ(chooser->list()->topLevelItemCount(), 2); // the vinyl release is not this disc
    QTest::keyClick(chooser->list(), Qt::Key_Down);
    QTest::keyClick(chooser->list(), Qt::Key_Return);
    ASSERT_TRUE(nettest::waitUntil([this] { return window->releaseLookup().chooser() == nullptr; }, 2000));
    EXPECT_EQ(window->discTexts().chosenReleaseId(), QString::fromLatin1(kSecondRelease));
    EXPECT_EQ(window->trackPanel.txtCDAlbum->text(), QStringLiteral("Harbour Lights"));

    // Out and back in: the choice stands, nothing is asked of the user again.
    const int asked = musicBrainzRequests();
    takeTheDiscOut();
    putTheDiscBack();
    QTest::qWait(300);
    EXPECT_EQ(window->releaseLookup().chooser(), nullptr);
    EXPECT_EQ(window->discTexts().chosenReleaseId(), QString::fromLatin1(kSecondRelease));
    EXPECT_EQ(musicBrainzRequests(), asked); // the answer came from the cache

    // Asked for again, the chooser opens; Escape keeps the disc's own texts.
    window->trackPanel.actLookUpDisc->trigger();
    ASSERT_TRUE(nettest::waitUntil([this] { return window->releaseLookup().chooser() != nullptr; }, 5000));
    QTest::keyClick(window->releaseLookup().chooser()->list(), Qt::Key_Escape);
    ASSERT_TRUE(nettest::waitUntil([this] { return window->releaseLookup().chooser() == nullptr; }, 2000));
    EXPECT_FALSE(window->discTexts().release());
    EXPECT_EQ(window->trackPanel.txtCDAlbum->text(), QStringLiteral("Unknown Album"));
}

TEST_F(DiscLookupWindowTest, ADiscTakenOutDuringTheLookupDropsItsAnswer)
{
    server.serve(discPath(), nettest::Answer{200, onlyRelease(0), 800, false});
    startWithKnownDisc();
    ASSERT_TRUE(nettest::waitUntil([this] { return server.requestCount() == 1; }, 5000));
    takeTheDiscOut();
    QTest::qWait(1200); // the answer has come and gone
    putTheDiscBack();
    EXPECT_FALSE(window->discTexts().release());
    EXPECT_EQ(window->trackPanel.txtCDAlbum->text(), QStringLiteral("Unknown Album"));
    // Back in the drive, the disc is looked up anew and its answer taken.
    ASSERT_TRUE(nettest::waitUntil([this] { return window->trackPanel.txtCDAlbum->text() == "Harbour Lights"; }, 5000));
    EXPECT_EQ(window->discTexts().chosenReleaseId(), QString::fromLatin1(kFirstRelease));
}

TEST_F(DiscLookupWindowTest, MusicBrainzNotKnowingTheDiscGivesGnudbsTitles)
{
    server.serveInTurn(
        QStringLiteral("/~cddb/cddb.cgi"),
        {nettest::Answer{200, "200 folk 25037104 Saoirse Quinn / Songs from the Long Room\r\n", 0, false},
         nettest::Answer{200, fixture("gnudb-read-folk.txt"), 0, false}});
    startWithKnownDisc();
    ASSERT_TRUE(nettest::waitUntil(
        [this] { return window->trackPanel.txtCDAlbum->text() == "Songs from the Long Room"; }, 5000));
    EXPECT_EQ(window->trackPanel.txtCDArtist->text(), QStringLiteral("Saoirse Quinn"));
    EXPECT_EQ(title(0), QStringLiteral("The Long Room"));
    EXPECT_EQ(musicBrainzRequests(), 1); // a 404 first
}

TEST_F(DiscLookupWindowTest, WithLookupsOffNothingIsAsked)
{
    server.serve(discPath(), onlyRelease(0));
    startWithKnownDisc();
    // As the stored setting leaves it when the settings are loaded, before the event loop runs.
    window->generalOptions.chkOnlineLookups->setChecked(false);
    QTest::qWait(500);
    window->trackPanel.actLookUpDisc->trigger();
    QTest::qWait(300);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(window->trackPanel.txtCDAlbum->text(), QStringLiteral("Unknown Album"));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
