// MusicBrainz's discid answers (tests/data/lookup/mb-*.json, in the web service's JSON form) read
// into releases, and answers that are none.

#include "lookup/MusicBrainzAnswer.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using lookup::parseMusicBrainzAnswer;
using lookup::Release;
using lookup::ReleaseSource;

// The artist IDs the fixtures share, named here because several tests expect them alone or
// combined in credits.
const QString kMarlow = QStringLiteral("b9a54799-246e-45f7-9a99-67131defac9d");
const QString kPenrose = QStringLiteral("4158c453-ec34-47e3-bf6e-5f5590fb6dfa");
const QString kOkafor = QStringLiteral("3245ee8e-f864-4af5-90e2-b16a9f6e197e");

// Reads a fixture against the four-track disc. The checks are EXPECT and not ASSERT because a
// fatal assertion needs a function returning void. On failure the list is empty, so each caller
// first asserts the number of releases before it takes one by index.
std::vector<Release> releasesIn(const char* name)
{
    const QByteArray json = lookuptest::fixture(name);
    EXPECT_FALSE(json.isEmpty()) << name;
    auto releases = parseMusicBrainzAnswer(json, lookuptest::fourTrackDisc());
    EXPECT_TRUE(releases.has_value()) << name;
    return releases.value_or(std::vector<Release>{});
}

TEST(MusicBrainzAnswer, ReleaseWithTwoMediaWhereTheDiscIsTheSecond)
{
    // Both media are four-track CDs: only the disc ID in "discs" tells them apart.
    const auto releases = releasesIn("mb-two-media.json");
    ASSERT_EQ(releases.size(), 1u);
    const Release& r = releases[0];
    EXPECT_EQ(r.source, ReleaseSource::MusicBrainz);
    EXPECT_EQ(r.releaseId, QStringLiteral("d24d932d-23fc-4a4a-903b-4d2cdec4a574"));
    EXPECT_EQ(r.title, QStringLiteral("Harbour Lights"));
    EXPECT_EQ(r.artist, QStringLiteral("The Marlow Tide"));
    EXPECT_EQ(r.artistIds, QStringList{kMarlow});
    EXPECT_EQ(r.date, QStringLiteral("2004-03-15"));
    EXPECT_EQ(r.country, QStringLiteral("GB"));
    EXPECT_EQ(r.label, QStringLiteral("Tidewater Records")) << "the first label-info has no label";
    // Both catalogue numbers are kept and joined with a semicolon, although only one label name
    // comes out: an entry without a label still contributes its number.
    EXPECT_EQ(r.catalogNumber, QStringLiteral("TWR 0042; TWR 0042-2"));
    EXPECT_TRUE(r.genre.isEmpty());
    // The number is the medium's place in the release, the total the count of its media. Were the
    // first four-track CD taken instead, this would be 1 and the tracks would be those of the
    // other disc.
    EXPECT_EQ(r.discNumber, 2);
    EXPECT_EQ(r.discTotal, 2);
    EXPECT_EQ(r.trackCount, 4);
    ASSERT_EQ(r.tracks.size(), 4u);

    // One expected track. An empty isrc means the recording has none, which must read as an empty
    // text.
    struct Expected {
        const char* title;
        const char* artist;
        QStringList artistIds;
        const char* releaseTrackId;
        const char* recordingId;
        const char* isrc;
    };
    // The second track has a joint credit: its artist is the full text with the joining words,
    // while the IDs are a list of two. Code that needs single artists must use the IDs, not split
    // the text.
    const std::vector<Expected> expected{
        {"Harbour Lights",
         "The Marlow Tide",
         {kMarlow},
         "6ed29bea-86d7-456a-867a-b8a044c27447",
         "d2ce9095-93ab-479d-bcb9-d21b0f0b16cd",
         "GBXYZ0400101"},
        {"North of Anywhere",
         "The Marlow Tide feat. Isla Penrose",
         {kMarlow, kPenrose},
         "1fbab8fa-0d0f-4084-8fd3-d8592a3b7130",
         "08ed5d41-d78d-4679-bde7-338b4d6f512c",
         ""},
        {"Gulls Over Carrick",
         "The Marlow Tide",
         {kMarlow},
         "5ab12010-1de4-415d-95c5-41eab72b04f9",
         "98b953ae-79e7-4c5f-b9a1-999dc38f069e",
         ""},
        {"Last Boat Home",
         "The Marlow Tide",
         {kMarlow},
         "8e8189fc-fcf8-42b0-bc6d-4b1883d459de",
         "fa8326c4-5e2c-4ff2-8382-55cfb91364a6",
         ""},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the track's index to each failure message, as the checks below look the same for
        // all four tracks.
        SCOPED_TRACE(i);
        EXPECT_EQ(r.tracks[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(r.tracks[i].artist, QString::fromUtf8(expected[i].artist));
        EXPECT_EQ(r.tracks[i].artistIds, expected[i].artistIds);
        EXPECT_EQ(r.tracks[i].releaseTrackId, QString::fromLatin1(expected[i].releaseTrackId));
        EXPECT_EQ(r.tracks[i].recordingId, QString::fromLatin1(expected[i].recordingId));
        EXPECT_EQ(r.tracks[i].isrc, QString::fromLatin1(expected[i].isrc));
    }
}

TEST(MusicBrainzAnswer, SeveralReleasesInTheirOrderAndOneThatIsNotTheDiscLeftOut)
{
    const auto releases = releasesIn("mb-several.json");
    // A release without a matching medium is dropped without making the answer unreadable.
    ASSERT_EQ(releases.size(), 2u) << "the vinyl release holds no medium that is the disc";
    // The order of the answer is kept, so the first release here is also the first one offered to
    // the caller.
    EXPECT_EQ(releases[0].releaseId, QStringLiteral("47cd982f-d318-4662-b5f8-92c8b58db049"));
    EXPECT_EQ(releases[0].label, QStringLiteral("Tidewater Records"));
    EXPECT_EQ(releases[0].catalogNumber, QStringLiteral("TWR 0042"));
    EXPECT_EQ(releases[1].releaseId, QStringLiteral("82bfe9b2-5e9c-4167-a344-4dfd7ed0e5d2"));
    EXPECT_EQ(releases[1].date, QStringLiteral("2005"));
    EXPECT_EQ(releases[1].country, QStringLiteral("US"));
    // Several labels are joined like the catalogue numbers, and in the same order, so SM-118
    // stands in the place of the first label and TWR 0042 in that of the second.
    EXPECT_EQ(releases[1].label, QStringLiteral("Saltmarsh Music; Tidewater Records"));
    EXPECT_EQ(releases[1].catalogNumber, QStringLiteral("SM-118; TWR 0042"));
    for (const Release& r : releases) {
        EXPECT_EQ(r.discNumber, 1);
        EXPECT_EQ(r.discTotal, 1);
        // Fatal because the next line takes the fourth track by index.
        ASSERT_EQ(r.tracks.size(), 4u);
        EXPECT_EQ(r.tracks[3].title, QStringLiteral("Last Boat Home"));
    }
}

// The fallback when the ID finds nothing: the medium must be a CD and have the disc's number of
// tracks. Either test alone would be too weak, as the first medium has four tracks as well.
TEST(MusicBrainzAnswer, MatchByTheTableOfContentsTakesTheCdMediumWithAsManyTracks)
{
    // The disc ID is unknown to MusicBrainz: no medium lists it.
    const auto releases = releasesIn("mb-toc-match.json");
    ASSERT_EQ(releases.size(), 1u);
    const Release& r = releases[0];
    EXPECT_EQ(r.releaseId, QStringLiteral("f950c895-b473-4058-bcc2-48bc91c0f778"));
    EXPECT_EQ(r.artist, QStringLiteral("Dayo Okafor & Isla P.")) << "the credited name, not the artist's own";
    // The IDs follow the order of the credit and belong to the artists themselves, whatever name
    // they are credited under.
    EXPECT_EQ(r.artistIds, (QStringList{kOkafor, kPenrose}));
    // Dates are passed on as precisely as they were given, here year and month; nothing is filled
    // in to make a full date.
    EXPECT_EQ(r.date, QStringLiteral("1999-11"));
    EXPECT_EQ(r.country, QStringLiteral("XE"));
    EXPECT_EQ(r.discNumber, 2) << "the first medium is a vinyl record of four tracks";
    EXPECT_EQ(r.discTotal, 2);
    ASSERT_EQ(r.tracks.size(), 4u);
    EXPECT_EQ(r.tracks[0].releaseTrackId, QStringLiteral("37041fef-9dfd-46fa-adf3-e632a4a84ccf"));
    EXPECT_EQ(r.tracks[0].artist, QStringLiteral("Dayo Okafor"));

    // A disc of another track count matches no medium.
    lookup::DiscToc three = lookuptest::fourTrackDisc();
    // The last track's number and the list of starts are changed together, so that the disc
    // remains consistent and differs from the fixture in its track count alone.
    three.lastTrack = 3;
    three.trackStarts.pop_back();
    // Parsed directly because releasesIn is tied to the four-track disc. The result has a value
    // and is empty: the answer was readable, it just holds nothing for this disc.
    const auto none = parseMusicBrainzAnswer(lookuptest::fixture("mb-toc-match.json"), three);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(MusicBrainzAnswer, CdStubIsOneWeakerReleaseWithoutIds)
{
    const auto releases = releasesIn("mb-stub.json");
    ASSERT_EQ(releases.size(), 1u);
    const Release& r = releases[0];
    // The separate source lets callers tell a stub from a full release, which matters as it has no
    // release, artist or recording IDs to tag with.
    EXPECT_EQ(r.source, ReleaseSource::MusicBrainzStub);
    EXPECT_TRUE(r.releaseId.isEmpty()) << "a stub's id is the disc's";
    EXPECT_EQ(r.title, QStringLiteral("Kitchen Tapes"));
    EXPECT_EQ(r.artist, QStringLiteral("The Lamplighters"));
    EXPECT_TRUE(r.artistIds.isEmpty());
    // Zero for both means unknown: a stub describes a disc without placing it in a set.
    EXPECT_EQ(r.discNumber, 0);
    EXPECT_EQ(r.discTotal, 0);
    EXPECT_EQ(r.trackCount, 4);
    ASSERT_EQ(r.tracks.size(), 4u);
    const QStringList titles{QStringLiteral("Kettle Song"), QStringLiteral("Spoons"), QStringLiteral("Breadline"),
                             QStringLiteral("Washing Up")};
    // Only the third track names an artist of its own; the others fall back to the artist of the
    // stub.
    const QStringList artists{QStringLiteral("The Lamplighters"), QStringLiteral("The Lamplighters"),
                              QStringLiteral("Ana Lamp"), QStringLiteral("The Lamplighters")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.tracks[std::size_t(i)].title, titles[i]);
        EXPECT_EQ(r.tracks[std::size_t(i)].artist, artists[i]) << "null, empty or missing: the stub's artist";
        EXPECT_TRUE(r.tracks[std::size_t(i)].recordingId.isEmpty());
    }
}

// Missing and null fields must neither fail the parse nor drop the release; each one reads as an
// empty text or is replaced from the recording where that has the value.
TEST(MusicBrainzAnswer, MissingAndNullFieldsGiveEmptyTexts)
{
    const auto releases = releasesIn("mb-missing-fields.json");
    ASSERT_EQ(releases.size(), 1u);
    const Release& r = releases[0];
    EXPECT_EQ(r.title, QStringLiteral("Untitled"));
    EXPECT_TRUE(r.artist.isEmpty());
    EXPECT_TRUE(r.artistIds.isEmpty());
    EXPECT_TRUE(r.date.isEmpty());
    EXPECT_TRUE(r.country.isEmpty());
    EXPECT_TRUE(r.label.isEmpty());
    EXPECT_TRUE(r.catalogNumber.isEmpty());
    // The medium is still recognised and placed, so the gaps elsewhere do not affect the match
    // with the disc.
    EXPECT_EQ(r.discNumber, 1);
    EXPECT_EQ(r.discTotal, 1);
    ASSERT_EQ(r.tracks.size(), 4u);
    EXPECT_EQ(r.tracks[0].title, QStringLiteral("One"));
    EXPECT_EQ(r.tracks[0].recordingId, QStringLiteral("7dee159b-73e0-4ca6-b6e0-356d5835b74c"));
    EXPECT_TRUE(r.tracks[0].isrc.isEmpty()) << "no ISRCs were asked for";
    // The track's own title and credit come first, and the recording's are used only where those
    // are missing.
    EXPECT_EQ(r.tracks[1].title, QStringLiteral("Two (recording)")) << "the recording's title stands in";
    EXPECT_EQ(r.tracks[1].artist, QStringLiteral("Isla Penrose")) << "the recording's credit stands in";
    EXPECT_EQ(r.tracks[1].artistIds, QStringList{kPenrose});
    EXPECT_EQ(r.tracks[2].title, QStringLiteral("Three"));
    EXPECT_TRUE(r.tracks[2].recordingId.isEmpty());
    // A track without title or ID keeps its place in the list; leaving it out would shift the
    // numbers of those after it.
    EXPECT_TRUE(r.tracks[3].title.isEmpty());
    EXPECT_TRUE(r.tracks[3].releaseTrackId.isEmpty());
}

// An answer that yields no release, and whether it counts as readable.
struct AnswerCase {
    const char* name;
    const char* json;
    // True expects an empty list, false no value at all, so a caller can tell "not in the
    // database" from a failed request.
    bool readable; // an answer of the web service at all
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class MusicBrainzOtherAnswers : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(MusicBrainzOtherAnswers, GiveNoRelease)
{
    const AnswerCase& c = GetParam();
    const auto releases = parseMusicBrainzAnswer(QByteArray(c.json), lookuptest::fourTrackDisc());
    // Checked without stopping, as the branch below looks at the value only if there is one.
    EXPECT_EQ(releases.has_value(), c.readable);
    if (releases) {
        EXPECT_TRUE(releases->empty());
    }
}

// Two answers are readable without giving a release: an empty release list, and a disc object that
// has an ID but no list. The rest must give no value. Valid JSON is not enough: an array, null, an
// error object and a release list that is a number are all refused, as are a web page, cut-off
// JSON and binary data.
INSTANTIATE_TEST_SUITE_P(
    Answers, MusicBrainzOtherAnswers,
    ::testing::Values(
        AnswerCase{"NoReleaseMatchesTheToc", R"({"release-count": 0, "release-offset": 0, "releases": []})", true},
        AnswerCase{"DiscWithoutReleases",
                   R"({"id": "R3Wt0GHHZi4zwxymioehulB6dKY-", "offset-count": 4, "sectors": 66250,
                                     "offsets": [150, 15363, 32727, 49145]})",
                   true},
        AnswerCase{"Empty", "", false}, AnswerCase{"Html", "<html><body>Bad Gateway</body></html>", false},
        AnswerCase{"Truncated", R"({"releases": [{"id": "d24d932d-23fc-4a4a-903b-)", false},
        AnswerCase{"Array", "[]", false}, AnswerCase{"Null", "null", false},
        AnswerCase{"ReleasesNotAList", R"({"releases": 5})", false},
        AnswerCase{"ErrorObject", R"({"error": "Not Found", "help": "For usage, please see ..."})", false},
        AnswerCase{"BinaryBytes", "\xFF\xD8\xFF\xE0\x00\x10JFIF", false}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

} // namespace
