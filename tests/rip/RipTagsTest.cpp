// The tags of a rip job's MP3 and Ogg files, through the double and a recording tag writer: what
// each file is tagged with, and what a tag writer that fails does to the job.
#include "cd/DiscText.h"
#include "rip/RipFixture.h"
#include "rip/TrackTags.h"

#include <QTest>
#include <QTreeWidget>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// A literal's bytes, the NULs inside it included (its own final NUL left out).
template<std::size_t N>
std::string block(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// CD-TEXT of a two-track disc: the album and its performer, both titles, a guest on track 2.
const std::string kDiscText =
    block("TITLE0=Night Songs\0PERFORMER0=The Lamps\0TITLE1=Dusk\0TITLE2=Dawn\0PERFORMER2=A Guest\0\0");

class RipTagsTest : public testing_support::RipFixture {
protected:
    void startWithTextDisc(std::optional<std::string> text)
    {
        fakes::FakeDrive drive;
        drive.trackLengths.assign(2, kTrackBytes);
        drive.cdText = std::move(text);
        audio.drives = {drive};
        ASSERT_TRUE(startWindow());
        window->tmrPlaybackPosition->stop();
        setFolder(output.path());
        boxes.shown.clear();
    }
    void setBox(int index, const char* text) { window->formatPanel.txtWMATags[std::size_t(index)]->setText(text); }
    QByteArray errorLog() const
    {
        QFile log(programFolder.filePath(QStringLiteral("Errors.log")));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
};

TEST_F(RipTagsTest, EachFileIsTaggedFromTheDiscTextOnceItIsComplete)
{
    startWithTextDisc(kDiscText);
    selectFormat(settings::kFormatMp3);
    check({0, 1});
    runJob();
    ASSERT_EQ(tags.calls.size(), 2u);
    EXPECT_EQ(tags.calls[0].path, outputFile("TRACK1.mp3"));
    EXPECT_EQ(tags.calls[1].path, outputFile("TRACK2.mp3"));
    const platform::FileTags& first = tags.calls[0].tags;
    EXPECT_EQ(first.title, QStringLiteral("Dusk"));
    EXPECT_EQ(first.artist, QStringLiteral("The Lamps"));
    EXPECT_EQ(first.albumArtist, QStringLiteral("The Lamps"));
    EXPECT_EQ(first.album, QStringLiteral("Night Songs"));
    EXPECT_EQ(first.trackNumber, 1);
    EXPECT_EQ(first.trackTotal, 2);
    EXPECT_TRUE(first.genre.isEmpty());
    EXPECT_TRUE(first.year.isEmpty());
    const platform::FileTags& second = tags.calls[1].tags;
    EXPECT_EQ(second.title, QStringLiteral("Dawn"));
    EXPECT_EQ(second.artist, QStringLiteral("A Guest"));
    EXPECT_EQ(second.albumArtist, QStringLiteral("The Lamps"));
    EXPECT_EQ(second.trackNumber, 2);
    EXPECT_EQ(completion(), ripped(2));
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(RipTagsTest, FlacFilesAreTaggedToo)
{
    startWithTextDisc(kDiscText);
    selectFormat(settings::kFormatFlac);
    check({1});
    runJob();
    ASSERT_EQ(tags.calls.size(), 1u);
    EXPECT_EQ(tags.calls[0].path, outputFile("TRACK2.flac"));
    EXPECT_EQ(tags.calls[0].tags.title, QStringLiteral("Dawn"));
    EXPECT_EQ(completion(), ripped(1));
}

// One set of texts for every format: the artist and album boxes and the Title column as the user
// left them, and the Genre and Year boxes. The WMA frame's Artist and Album Title boxes no longer
// change the other formats' tags.
TEST_F(RipTagsTest, ThePanelsTextsAsTheUserLeftThemTagEveryFormat)
{
    startWithTextDisc(kDiscText);
    selectFormat(settings::kFormatOgg);
    setBox(1, "Someone Else"); // the WMA frame's Artist
    setBox(2, "Other Album"); // and Album Title
    setBox(6, "Ambient"); // Genre
    setBox(7, "2011"); // Year
    window->trackPanel.txtCDAlbum->setFocus();
    window->trackPanel.txtCDAlbum->selectAll();
    QTest::keyClicks(window->trackPanel.txtCDAlbum, QStringLiteral("Night Songs (Live)"));
    QTreeWidgetItem* row = window->trackPanel.lsTracks->topLevelItem(1);
    row->setText(cd::kColumnTitle, QStringLiteral("Dawn, Again")); // as the title's editor leaves it
    check({1});
    runJob();
    ASSERT_EQ(tags.calls.size(), 1u);
    const platform::FileTags& tags2 = tags.calls[0].tags;
    EXPECT_EQ(tags.calls[0].path, outputFile("TRACK2.ogg"));
    EXPECT_EQ(tags2.artist, QStringLiteral("A Guest"));
    EXPECT_EQ(tags2.albumArtist, QStringLiteral("The Lamps"));
    EXPECT_EQ(tags2.album, QStringLiteral("Night Songs (Live)"));
    EXPECT_EQ(tags2.title, QStringLiteral("Dawn, Again"));
    EXPECT_EQ(tags2.genre, QStringLiteral("Ambient"));
    EXPECT_EQ(tags2.year, QStringLiteral("2011"));
}

TEST_F(RipTagsTest, ADiscWithoutTextAndUntouchedBoxesGivesOnlyTheTrackNumber)
{
    startWithTextDisc(std::nullopt);
    selectFormat(settings::kFormatIpod);
    check({1});
    runJob();
    ASSERT_EQ(tags.calls.size(), 1u);
    const platform::FileTags& only = tags.calls[0].tags;
    EXPECT_EQ(only.trackNumber, 2);
    EXPECT_EQ(only.trackTotal, 2);
    for (const QString& text : {only.title, only.artist, only.albumArtist, only.album, only.genre, only.year})
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

TEST_F(RipTagsTest, TagsThatCannotBeWrittenAreLoggedAndTheTrackStillCounts)
{
    startWithTextDisc(kDiscText);
    selectFormat(settings::kFormatMp3);
    tags.failure = QStringLiteral("the disk is full");
    check({0, 1});
    runJob();
    EXPECT_EQ(completion(), ripped(2)); // no "could not be encoded" line: the files are whole
    EXPECT_TRUE(QFile::exists(outputFile("TRACK1.mp3")));
    const QByteArray log = errorLog();
    EXPECT_THAT(
        log.toStdString(),
        HasSubstr(
            ("Tags could not be written to " + outputFile("TRACK1.mp3") + ": the disk is full\r\n").toStdString()));
    EXPECT_THAT(log.toStdString(),
                HasSubstr(("Tags could not be written to " + outputFile("TRACK2.mp3")).toStdString()));
}

TEST_F(RipTagsTest, FailedCancelledAndUntaggedFormatsAreNotTagged)
{
    startWithTextDisc(kDiscText);
    check({0});
    for (const int format : {settings::kFormatWav, settings::kFormatWma}) {
        selectFormat(format);
        ripping.reset();
        runJob();
    }
    selectFormat(settings::kFormatMp3);
    audio.encodeStopFailure = bass::kErrCreate;
    ripping.reset();
    runJob();
    EXPECT_TRUE(tags.calls.empty());
}

// The tag composition on its own: CD-TEXT entries and the boxes.
TEST(TrackTags, MalformedOrOutOfRangeDiscTextEntriesArePassedOver)
{
    const std::string text = block("TITLE0=Album\0TITLEx=Bad\0TITLE3=Too far\0PERFORMER=NoIndex\0"
                                   "title1=lower case\0TITLE2\0PERFORMER1=Solo\0\0");
    const cd::TrackTexts texts = cd::readTrackTexts(text.c_str(), 2);
    EXPECT_EQ(texts.disc.title, QStringLiteral("Album"));
    EXPECT_TRUE(texts.disc.performer.isEmpty());
    ASSERT_EQ(texts.tracks.size(), 2u);
    EXPECT_EQ(texts.tracks[0].title, QStringLiteral("lower case"));
    EXPECT_EQ(texts.tracks[0].performer, QStringLiteral("Solo"));
    EXPECT_TRUE(texts.tracks[1].title.isEmpty());
}

TEST(TrackTags, GenreAndYearBoxesCountOnlyWhenTheyHoldTheUsersOwnText)
{
    const std::array<QString, 8> words{"Title",  "Artist",    "Album Title", "Description",
                                       "Rating", "Copyright", "Genre",       "Year"};
    struct Case {
        std::array<QString, 8> boxes;
        QString genre, year;
    };
    const std::vector<Case> cases{
        {words, {}, {}},
        {{"", "", "", "", "", "", "", ""}, {}, {}},
        {{"T", " Me ", "Mine", "D", "R", "C", " Folk ", "1999"}, "Folk", "1999"},
        {{"Title", "Artist ", "Album", "", "", "", "  ", "Year"}, {}, {}},
    };
    for (const Case& c : cases) {
        rip::TagSources sources;
        rip::takeGenreAndYear(sources, c.boxes, words);
        EXPECT_EQ(sources.genre, c.genre);
        EXPECT_EQ(sources.year, c.year);
        EXPECT_TRUE(sources.albumArtist.isEmpty());
        EXPECT_TRUE(sources.album.isEmpty());
    }
}

// A chosen release: its identifiers go only where MusicBrainz gave them, its date and genre only
// where the user left the boxes empty, and the disc number only for a set of several discs.
TEST(TrackTags, AChosenReleaseAddsItsIdentifiers)
{
    lookup::Release release;
    release.releaseId = QStringLiteral("album-id");
    release.artistIds = {QStringLiteral("album-artist-id")};
    release.date = QStringLiteral("1999-05-01");
    release.genre = QStringLiteral("Rock");
    release.discNumber = 2;
    release.discTotal = 2;
    release.tracks = {{QStringLiteral("One"),
                       QString(),
                       {QStringLiteral("a1"), QStringLiteral("a2")},
                       QStringLiteral("recording-1"),
                       QStringLiteral("track-1"),
                       QStringLiteral("GBAAA9900001")}};
    rip::TagSources sources;
    sources.release = release;
    sources.discId = QStringLiteral("disc-id");
    sources.trackCount = 2;
    sources.coverImage = QByteArray("\x89PNG", 4);
    sources.coverMimeType = QStringLiteral("image/png");

    platform::FileTags first = rip::fileTagsFor(sources, 0);
    EXPECT_EQ(first.year, QStringLiteral("1999-05-01"));
    EXPECT_EQ(first.genre, QStringLiteral("Rock"));
    EXPECT_EQ(first.discNumber, 2);
    EXPECT_EQ(first.discTotal, 2);
    EXPECT_EQ(first.isrc, QStringLiteral("GBAAA9900001"));
    EXPECT_EQ(first.musicBrainzAlbumId, QStringLiteral("album-id"));
    EXPECT_EQ(first.musicBrainzAlbumArtistIds, QStringList{"album-artist-id"});
    EXPECT_EQ(first.musicBrainzArtistIds, (QStringList{"a1", "a2"}));
    EXPECT_EQ(first.musicBrainzTrackId, QStringLiteral("recording-1"));
    EXPECT_EQ(first.musicBrainzReleaseTrackId, QStringLiteral("track-1"));
    EXPECT_EQ(first.musicBrainzDiscId, QStringLiteral("disc-id"));
    EXPECT_EQ(first.coverMimeType, QStringLiteral("image/png"));
    EXPECT_EQ(first.coverImage.size(), 4);

    // A track the release does not list, and boxes the user filled.
    sources.year = QStringLiteral("2001");
    sources.genre = QStringLiteral("Folk");
    const platform::FileTags second = rip::fileTagsFor(sources, 1);
    EXPECT_EQ(second.year, QStringLiteral("2001"));
    EXPECT_EQ(second.genre, QStringLiteral("Folk"));
    EXPECT_TRUE(second.musicBrainzTrackId.isEmpty());
    EXPECT_EQ(second.musicBrainzAlbumId, QStringLiteral("album-id"));

    // gnudb knows no identifiers; a single disc has no disc number.
    sources.release->source = lookup::ReleaseSource::Gnudb;
    sources.release->discTotal = 1;
    first = rip::fileTagsFor(sources, 0);
    EXPECT_TRUE(first.musicBrainzAlbumId.isEmpty());
    EXPECT_TRUE(first.musicBrainzDiscId.isEmpty());
    EXPECT_TRUE(first.musicBrainzArtistIds.isEmpty());
    EXPECT_EQ(first.discNumber, 0);
    EXPECT_EQ(first.isrc, QStringLiteral("GBAAA9900001"));
}

} // namespace
