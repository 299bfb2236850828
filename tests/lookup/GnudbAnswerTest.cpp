// gnudb's CDDB answers read: the query's status codes and lists, and the xmcd entry of a read
// (tests/data/lookup/gnudb-*.txt).

#include "lookup/GnudbAnswer.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using lookup::GnudbMatch;
using lookup::parseGnudbQuery;
using lookup::parseGnudbRead;
using lookup::Release;
using lookup::releaseFromXmcd;

// One answer as gnudb sends it and what must be read from it. When readable is false the list is
// not compared, only that a reason was given.
struct QueryCase {
    const char* name;
    const char* answer;
    // False means parseGnudbQuery returns no value. An answer that says there is no match is still
    // readable and yields an empty list, so callers can tell "nothing found" from "query failed".
    bool readable;
    std::vector<GnudbMatch> matches;
};

void PrintTo(const QueryCase& c, std::ostream* out)
{
    *out << c.name;
}

// Builds an expected match. The title is read as UTF-8 because the cases hold accented letters;
// category and ID are plain ASCII.
GnudbMatch match(const char* category, const char* id, const char* title, bool exact)
{
    return {QString::fromLatin1(category), QString::fromLatin1(id), QString::fromUtf8(title), exact};
}

class GnudbQueryAnswers : public ::testing::TestWithParam<QueryCase> { };

TEST_P(GnudbQueryAnswers, Read)
{
    const QueryCase& c = GetParam();
    QString why;
    const auto matches = parseGnudbQuery(QByteArray(c.answer), &why);
    // This must be fatal: past it, the branch on matches relies on both sides agreeing, and the
    // reason is printed when they do not.
    ASSERT_EQ(matches.has_value(), c.readable) << why.toStdString();
    if (matches) {
        EXPECT_EQ(*matches, c.matches);
    } else {
        // A refused answer must leave a reason behind for the caller to show.
        EXPECT_FALSE(why.isEmpty());
    }
}

// Code 200 carries its one match in the status line itself, while 210 and 211 put theirs on the
// following lines up to a lone dot. Matches under 200 and 210 are exact, those under 211 are not.
// The inexact case also ends its lines with a bare newline and has its ID 2503710A lowered to
// 2503710a. A list without its dot is refused even though its one line is whole, since more lines
// may have been cut off.
INSTANTIATE_TEST_SUITE_P(
    Answers, GnudbQueryAnswers,
    ::testing::Values(
        QueryCase{"OneExactMatch",
                  "200 folk 25037104 Saoirse Quinn / Songs from the Long Room\r\n",
                  true,
                  {match("folk", "25037104", "Saoirse Quinn / Songs from the Long Room", true)}},
        QueryCase{"SeveralExactMatches",
                  "210 Found exact matches, list follows (until terminating `.')\r\n"
                  "folk 25037104 Saoirse Quinn / Songs from the Long Room\r\n"
                  "misc 25037104 Saoirse Quinn / Songs From The Long Room (Reissue)\r\n"
                  ".\r\n",
                  true,
                  {match("folk", "25037104", "Saoirse Quinn / Songs from the Long Room", true),
                   match("misc", "25037104", "Saoirse Quinn / Songs From The Long Room (Reissue)", true)}},
        QueryCase{"InexactMatches",
                  "211 Found inexact matches, list follows (until terminating `.')\n"
                  "rock 2503710A Ní Bhriain / Tonnta\n"
                  ".\n",
                  true,
                  {match("rock", "2503710a", "Ní Bhriain / Tonnta", false)}},
        QueryCase{"NoMatch", "202 No match for disc ID 25037104.\r\n", true, {}},
        QueryCase{"EntryCorrupt", "403 Database entry is corrupt.\r\n", false, {}},
        QueryCase{"NoHandshake", "409 No handshake.\r\n", false, {}},
        QueryCase{"SyntaxError", "500 Command syntax error.\r\n", false, {}},
        QueryCase{"ListWithoutItsEnd",
                  "210 Found exact matches, list follows (until terminating `.')\r\nfolk 25037104 A / B\r\n",
                  false,
                  {}},
        QueryCase{"Html", "<!DOCTYPE html><html><body>Service Unavailable</body></html>", false, {}},
        QueryCase{"Empty", "", false, {}}),
    [](const ::testing::TestParamInfo<QueryCase>& param) { return std::string(param.param.name); });

TEST(GnudbRead, EntryWithALongTitleOverTwoLinesAndEscapes)
{
    QString why;
    // The fixture reader returns empty bytes when the file cannot be opened, so a missing file
    // shows up here as a refused answer with its reason.
    const auto release = parseGnudbRead(lookuptest::fixture("gnudb-read-folk.txt"), &why);
    ASSERT_TRUE(release) << why.toStdString();
    EXPECT_EQ(release->source, lookup::ReleaseSource::Gnudb);
    EXPECT_EQ(release->artist, QStringLiteral("Saoirse Quinn"));
    EXPECT_EQ(release->title, QStringLiteral("Songs from the Long Room"));
    EXPECT_EQ(release->date, QStringLiteral("2011"));
    EXPECT_EQ(release->genre, QStringLiteral("Irish Folk"));
    EXPECT_TRUE(release->releaseId.isEmpty());
    // Zero stands for unknown: an xmcd entry describes a single disc and does not say which one of
    // a set it is.
    EXPECT_EQ(release->discNumber, 0);
    EXPECT_EQ(release->trackCount, 4);
    ASSERT_EQ(release->tracks.size(), 4u);
    EXPECT_EQ(release->tracks[0].title, QStringLiteral("The Long Room"));
    // The title is spread over two lines of the entry and must come back as one string, with
    // nothing inserted or lost at the join.
    EXPECT_EQ(release->tracks[1].title,
              QStringLiteral("A Song for the Ferryman, the Piper, the Harper and All the Others Who Played in the "
                             "Long Room on Saturday Nights"));
    // The expected text holds a real tab and a single backslash, and the next title a real
    // newline: the entry's escapes must be decoded, not passed through.
    EXPECT_EQ(release->tracks[2].title, QStringLiteral("Reel\tJig \\ Slide"));
    EXPECT_EQ(release->tracks[3].title, QStringLiteral("Ní Cheadaím (Encore)\nLive"));
    // This is no compilation, so the disc's artist is given to each track.
    for (const auto& track : release->tracks)
        EXPECT_EQ(track.artist, QStringLiteral("Saoirse Quinn"));
}

// On a compilation the track titles are split into artist and title, unlike on a disc by one
// artist, where a slash in a title stays.
TEST(GnudbRead, VariousArtistsTrackTitlesNameTheirArtists)
{
    const auto release = parseGnudbRead(lookuptest::fixture("gnudb-read-various.txt"));
    ASSERT_TRUE(release);
    EXPECT_EQ(release->artist, QStringLiteral("Various Artists"));
    EXPECT_EQ(release->title, QStringLiteral("Coastal Radio Sessions"));
    EXPECT_EQ(release->date, QStringLiteral("1998"));
    ASSERT_EQ(release->tracks.size(), 4u);
    // The third track has no separator, so its whole text is the title and the disc's artist
    // stands in. The last one keeps a slash in its title: only the first separator divides.
    const QStringList artists{QStringLiteral("The Marlow Tide"), QStringLiteral("Isla Penrose"),
                              QStringLiteral("Various Artists"), QStringLiteral("Dayo Okafor")};
    const QStringList titles{QStringLiteral("Harbour Lights"), QStringLiteral("North of Anywhere"),
                             QStringLiteral("Interlude"), QStringLiteral("Night Ferry / Reprise")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(release->tracks[std::size_t(i)].artist, artists[i]);
        EXPECT_EQ(release->tracks[std::size_t(i)].title, titles[i]);
    }
}

// Input lines and the expected result for releaseFromXmcd, which takes the entry already split
// into lines, without status line or closing dot. The two track lists run in parallel, one item
// per track.
struct XmcdCase {
    const char* name;
    QStringList lines;
    const char* artist;
    const char* title;
    QStringList trackArtists;
    QStringList trackTitles;
};

void PrintTo(const XmcdCase& c, std::ostream* out)
{
    *out << c.name;
}

class XmcdEntries : public ::testing::TestWithParam<XmcdCase> { };

// releaseFromXmcd returns a plain Release and has no way to fail, so odd lines must be passed over
// rather than reported.
TEST_P(XmcdEntries, Read)
{
    const XmcdCase& c = GetParam();
    const Release release = releaseFromXmcd(c.lines);
    EXPECT_EQ(release.artist, QString::fromUtf8(c.artist));
    EXPECT_EQ(release.title, QString::fromUtf8(c.title));
    QStringList artists;
    QStringList titles;
    // The tracks are gathered into two lists so that one comparison covers both the texts and
    // their number, and no index can run past the end.
    for (const auto& track : release.tracks) {
        artists << track.artist;
        titles << track.title;
    }
    EXPECT_EQ(artists, c.trackArtists);
    EXPECT_EQ(titles, c.trackTitles);
    EXPECT_EQ(release.trackCount, int(c.trackTitles.size()));
}

// The separator is a slash with a space on each side, so "AC/DC / Back in Black / Live" is cut
// after "AC/DC" and nowhere else. Continued lines are joined without a space: "Chlo" and "é" make
// one word. "VA" counts as various artists, so its track titles are split as well. With TTITLE0
// and TTITLE2 alone there are three tracks, the middle one empty, so later titles keep their
// numbers; the TTITLE9 inside a comment must not stretch that to ten.
INSTANTIATE_TEST_SUITE_P(
    Entries, XmcdEntries,
    ::testing::Values(XmcdCase{"NoSeparatorArtistIsTheTitle",
                               {"DTITLE=Portishead", "TTITLE0=Mysterons", "TTITLE1=Sour Times"},
                               "Portishead",
                               "Portishead",
                               {"Portishead", "Portishead"},
                               {"Mysterons", "Sour Times"}},
                      XmcdCase{"TitleSplitAtTheFirstSeparatorOnly",
                               {"DTITLE=AC/DC / Back in Black / Live", "TTITLE0=Hells Bells / Intro"},
                               "AC/DC",
                               "Back in Black / Live",
                               {"AC/DC"},
                               {"Hells Bells / Intro"}},
                      XmcdCase{"DiscTitleOverTwoLines",
                               {"DTITLE=Orchestre de la Suisse Romande, Ernest Ansermet / Ravel: Daphnis et Chlo",
                                "DTITLE=é (Complete Ballet)", "TTITLE0=Introduction"},
                               "Orchestre de la Suisse Romande, Ernest Ansermet",
                               "Ravel: Daphnis et Chloé (Complete Ballet)",
                               {"Orchestre de la Suisse Romande, Ernest Ansermet"},
                               {"Introduction"}},
                      XmcdCase{"VariousWrittenShort",
                               {"DTITLE=VA / Summer Hits", "TTITLE0=Lumen / Glow", "TTITLE1=Nameless"},
                               "VA",
                               "Summer Hits",
                               {"Lumen", "VA"},
                               {"Glow", "Nameless"}},
                      XmcdCase{"MissingTrackTitleStaysEmpty",
                               {"# comment TTITLE9=no", "DTITLE=A / B", "TTITLE0=One", "TTITLE2=Three", "BROKEN LINE"},
                               "A",
                               "B",
                               {"A", "A", "A"},
                               {"One", "", "Three"}}),
    [](const ::testing::TestParamInfo<XmcdCase>& param) { return std::string(param.param.name); });

// Two error codes, an entry that breaks off before its closing dot, a web page and an empty
// answer. The cut-off entry has a valid DTITLE, yet is refused because tracks may be missing from
// it.
TEST(GnudbRead, AnswersThatAreNoEntryGiveNone)
{
    for (const char* answer :
         {"401 folk 25037104 No such CD entry in database.\r\n", "402 Server error.\r\n",
          "210 folk 25037104 CD database entry follows (until terminating `.')\r\nDTITLE=A / B\r\n", "<html></html>",
          ""}) {
        // Declared inside the loop so that each answer starts with an empty reason; one left over
        // from the answer before would satisfy the check below.
        QString why;
        EXPECT_FALSE(parseGnudbRead(QByteArray(answer), &why)) << answer;
        EXPECT_FALSE(why.isEmpty()) << answer;
    }
}

} // namespace
