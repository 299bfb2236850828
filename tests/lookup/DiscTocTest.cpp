// The table of contents in MusicBrainz's and freedb's forms, checked against the two computations of
// the disc's IDs the program already has: libdiscid's (whose submission link carries the toc it
// hashed) and accuraterip::discIdsFor's CDDB ID (recomputed here from the offsets sent to gnudb).

#include "lookup/DiscToc.h"
#include "Fixtures.h"
#include "accuraterip/DiscIds.h"
#include "platform/discid/DiscId.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace {

using lookup::DiscToc;

// What libdiscid makes of `toc`: its ID and the toc of its submission link.
struct LibDiscId {
    QString id;
    QString toc;
};

// The reference side of the tests: it hands the same table to libdiscid and returns what that
// computed, so an error in lookup::discTocFor cannot hide in its own expected value. Both strings
// come back empty when libdiscid refuses the table, so callers must check the ID before they
// compare anything.
LibDiscId libDiscIdOf(const bass::CdToc& toc)
{
    std::vector<platform::discid::TocTrack> tracks;
    for (const bass::CdTocTrack& track : toc.tracks)
        tracks.push_back({track.firstSector, track.audio});
    // The source matters for discs with a trailing data track: a drive reports the data after the
    // gap between sessions, an image directly after the audio. Both kinds must still end the audio
    // at the same lead-out, 48600 in the two enhanced CD cases below.
    const auto disc = platform::discid::musicBrainzDisc(
        tracks, toc.leadOut,
        toc.kind == bass::kDrivePhysical ? platform::discid::TocSource::Drive : platform::discid::TocSource::Image,
        int(toc.firstTrack));
    if (!disc)
        return {};
    const QString url = QString::fromStdString(disc->submissionUrl);
    // The toc is taken out of the link as it stands, plus signs included, because musicBrainzToc
    // writes the same form. Without a match captured(1) is an empty string, which then fails the
    // comparison in the test.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("[?&]toc=([0-9+]+)")).match(url);
    return {QString::fromStdString(disc->id), match.captured(1)};
}

// freedb's disc ID from the offsets and lead-out sent to gnudb.
std::uint32_t freedbIdFrom(const DiscToc& toc)
{
    // Worked for the four-track disc: the starts 150, 15363, 32727 and 49145 are 2, 204, 436 and
    // 655 whole seconds, with digit sums 2, 6, 13 and 16, together 37 or 0x25.
    std::uint32_t sum = 0;
    for (const int start : toc.freedbTrackStarts) {
        for (int seconds = start / 75; seconds > 0; seconds /= 10)
            sum += std::uint32_t(seconds % 10);
    }
    // Each position is cut to whole seconds before the subtraction, since the ID is defined on
    // seconds and not on sectors. For the four-track disc that is 883 - 2 = 881, or 0x371; with
    // 0x25 in front and four tracks behind, the ID is 25037104.
    const int length = toc.freedbLeadOut / 75 - toc.freedbTrackStarts.front() / 75;
    return (sum % 255) << 24 | std::uint32_t(length) << 8 | std::uint32_t(toc.freedbTrackStarts.size());
}

struct TocCase {
    const char* name;
    bass::CdToc toc;
    const char* musicBrainzToc; // as MusicBrainz is asked
    std::vector<int> freedbStarts; // as gnudb is asked
    // Counted from the very start, lead-in included: a lead-out at 66250 gives 66250 / 75 = 883,
    // two more than the length inside the disc ID.
    int freedbSeconds;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's bytes.
void PrintTo(const TocCase& c, std::ostream* out)
{
    *out << c.name;
}

bass::CdToc numberedFrom(bass::CdToc toc, bass::DWORD first)
{
    toc.firstTrack = first;
    return toc;
}

class DiscTocForms : public ::testing::TestWithParam<TocCase> { };

// The reference ID and the CDDB ID are computed first because discTocFor takes both as input; what
// is under test is the offsets it derives. The assertions stop the case before an empty optional
// is dereferenced.
TEST_P(DiscTocForms, AgreeWithTheIdsComputedElsewhere)
{
    const TocCase& c = GetParam();
    const LibDiscId reference = libDiscIdOf(c.toc);
    ASSERT_FALSE(reference.id.isEmpty());
    const auto ids = accuraterip::discIdsFor(c.toc, accuraterip::tocSourceOf(c.toc));
    ASSERT_TRUE(ids);
    const auto toc = lookup::discTocFor(c.toc, reference.id, ids->cddb);
    ASSERT_TRUE(toc);

    EXPECT_EQ(lookup::musicBrainzToc(*toc), QString::fromLatin1(c.musicBrainzToc));
    EXPECT_EQ(lookup::musicBrainzToc(*toc), reference.toc) << "the toc libdiscid hashed into the ID";
    EXPECT_EQ(toc->musicBrainzId, reference.id);
    EXPECT_EQ(toc->freedbTrackStarts, c.freedbStarts);
    EXPECT_EQ(lookup::freedbDiscSeconds(*toc), c.freedbSeconds);
    // Eight digits with leading zeros, so an ID whose top byte is below 0x10 keeps its full width.
    EXPECT_EQ(toc->freedbId, QStringLiteral("%1").arg(ids->cddb, 8, 16, QLatin1Char('0')));
    EXPECT_EQ(freedbIdFrom(*toc), ids->cddb) << "the offsets sent agree with the disc's CDDB ID";
}

// The last argument of tocFromSectors lists the data tracks by index from zero. In the drive case
// MusicBrainz's lead-out is 60000 - 11400 = 48600, while freedb keeps the data track and the real
// end. In the image case the gap is added back for freedb: the data moves from 48600 to 60000 and
// the lead-out from 60000 to 71400, which is 952 seconds.
INSTANTIATE_TEST_SUITE_P(
    Discs, DiscTocForms,
    ::testing::Values(TocCase{"AudioOnly",
                              lookuptest::fourTrackToc(),
                              "1+4+66250+150+15363+32727+49145",
                              {150, 15363, 32727, 49145},
                              883},
                      // The data session starts 11,400 sectors after the audio's lead-out.
                      TocCase{"EnhancedCdInADrive",
                              artest::tocFromSectors({150, 15363, 32727, 60000}, 80000, {3}),
                              "1+3+48600+150+15363+32727",
                              {150, 15363, 32727, 60000},
                              1066},
                      // An image holds no sessions: the data follows the audio; the disc it was made from had the gap.
                      TocCase{"EnhancedCdImage",
                              artest::tocFromSectors({150, 15363, 32727, 48600}, 60000, {3}, bass::kDriveImage),
                              "1+3+48600+150+15363+32727",
                              {150, 15363, 32727, 60000},
                              952},
                      // A leading data track stays, as MusicBrainz counts it.
                      TocCase{"MixedMode",
                              artest::tocFromSectors({150, 30000, 45000}, 60000, {0}),
                              "1+3+60000+150+30000+45000",
                              {150, 30000, 45000},
                              800},
                      TocCase{"FirstTrackTwo",
                              numberedFrom(lookuptest::fourTrackToc(), 2),
                              "2+5+66250+150+15363+32727+49145",
                              {150, 15363, 32727, 49145},
                              883}),
    [](const ::testing::TestParamInfo<TocCase>& param) { return std::string(param.param.name); });

TEST(DiscToc, TheTestDiscHasTheIdsInTheFixtures)
{
    const DiscToc toc = lookuptest::fourTrackDisc();
    // fourTrackDisc is built with kDiscId handed in, so its own musicBrainzId would prove nothing;
    // the constant is checked against libdiscid instead.
    EXPECT_EQ(libDiscIdOf(lookuptest::fourTrackToc()).id, QString::fromLatin1(lookuptest::kDiscId));
    EXPECT_EQ(toc.freedbId, QString::fromLatin1(lookuptest::kFreedbId));
    EXPECT_EQ(toc.trackCount(), 4);
}

TEST(DiscToc, WithoutAMusicBrainzIdOnlyTheFreedbFormIsThere)
{
    // An empty ID is no error: the MusicBrainz half is left blank while the freedb half is filled
    // in full. The number is the CDDB ID itself, so its hex digits reappear as the text below.
    const auto toc = lookup::discTocFor(lookuptest::fourTrackToc(), QString(), 0x25037104u);
    ASSERT_TRUE(toc);
    EXPECT_EQ(toc->trackCount(), 0);
    EXPECT_TRUE(lookup::musicBrainzToc(*toc).isEmpty());
    EXPECT_EQ(toc->freedbId, QStringLiteral("25037104"));
    EXPECT_EQ(toc->freedbTrackStarts.size(), 4u);
}

TEST(DiscToc, TablesThatAreNoDiscAreRefused)
{
    bass::CdToc empty;
    // The ID handed in is a usable one, so the refusal can only come from the table having no
    // tracks.
    EXPECT_FALSE(lookup::discTocFor(empty, QString::fromLatin1(lookuptest::kDiscId), 1));
    EXPECT_FALSE(lookup::discTocFor(artest::tocFromSectors({150}, 30000, {0}), QString(), 1)) << "no audio track";
    bass::CdToc backwards = lookuptest::fourTrackToc();
    // The starts now run 150, 32727, 15363, 49145, so they no longer rise from track to track.
    std::swap(backwards.tracks[1], backwards.tracks[2]);
    EXPECT_FALSE(lookup::discTocFor(backwards, QString(), 1));
    bass::CdToc shortLeadOut = lookuptest::fourTrackToc();
    // A lead-out equal to the last start, 49145, leaves the last track without a single sector;
    // the boundary itself must be refused, not just a lead-out before it.
    shortLeadOut.leadOut = shortLeadOut.tracks.back().firstSector;
    EXPECT_FALSE(lookup::discTocFor(shortLeadOut, QString(), 1));
}

} // namespace
