// The tags of a rip job's MP3 and Ogg files, through the double and a recording tag writer: what
// each file is tagged with, and what a tag writer that fails does to the job.
#include "cd/DiscText.h"
#include "rip/RipFixture.h"
#include "rip/TrackTags.h"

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

TEST_F(RipTagsTest, FilledTagBoxesWinForEveryTrackAndBoxesLeftAtTheirWordsDoNot)
{
    startWithTextDisc(kDiscText);
    selectFormat(settings::kFormatOgg);
    setBox(1, "Someone Else"); // Artist
    setBox(6, "Ambient"); // Genre
    setBox(7, "2011"); // Year; Album Title keeps its word "Album Title"
    check({1});
    runJob();
    ASSERT_EQ(tags.calls.size(), 1u);
    const platform::FileTags& tags2 = tags.calls[0].tags;
    EXPECT_EQ(tags.calls[0].path, outputFile("TRACK2.ogg"));
    EXPECT_EQ(tags2.artist, QStringLiteral("Someone Else"));
    EXPECT_EQ(tags2.albumArtist, QStringLiteral("Someone Else"));
    EXPECT_EQ(tags2.album, QStringLiteral("Night Songs"));
    EXPECT_EQ(tags2.title, QStringLiteral("Dawn"));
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

TEST(TrackTags, BoxesCountOnlyWhenTheyHoldTheUsersOwnText)
{
    const std::array<QString, 8> words{"Title",  "Artist",    "Album Title", "Description",
                                       "Rating", "Copyright", "Genre",       "Year"};
    struct Case {
        std::array<QString, 8> boxes;
        QString artist, album, genre, year;
    };
    const std::vector<Case> cases{
        {words, {}, {}, {}, {}},
        {{"", "", "", "", "", "", "", ""}, {}, {}, {}, {}},
        {{"T", " Me ", "Mine", "D", "R", "C", "Folk", "1999"}, "Me", "Mine", "Folk", "1999"},
        {{"Title", "Artist ", "Album", "", "", "", "  ", "Year"}, {}, "Album", {}, {}},
    };
    for (const Case& c : cases) {
        rip::TagSources sources;
        rip::takeFilledBoxes(sources, c.boxes, words);
        EXPECT_EQ(sources.artist, c.artist);
        EXPECT_EQ(sources.album, c.album);
        EXPECT_EQ(sources.genre, c.genre);
        EXPECT_EQ(sources.year, c.year);
    }
}

} // namespace
