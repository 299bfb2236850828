// The rip log's texts for discs the double does not describe: an image with a data track, and a
// drive whose table of contents could not be read.
#include "rip/RipLog.h"

#include <QTimeZone>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// Checks the rip log's text functions on hand-made values, with no disc, job or file. The tests
// fill a RipLogDisc, or a RipLogTrack with its TrackAudit, and look for lines in the text that
// ripLogHeader, ripLogTrackEntry or ripLogClosing returns. Line ends belong to the expected text,
// so a change of wording, spacing or CR LF shows here. A track's length follows from the next
// start or the lead-out: the data track at 2000 with the lead-out at 3000 gives 1000.
TEST(RipLogTextTest, AnImageWithADataTrackListsItAsDataAndReadsOnce)
{
    rip::RipLogDisc disc;
    disc.drive = QStringLiteral("Demo (E:)");
    disc.toc = bass::CdToc{bass::kDriveImage, {{0, true}, {1000, true}, {2000, false}}, 3000};
    disc.discId = QStringLiteral("abc");
    disc.submissionUrl = QStringLiteral("https://example.invalid/?id=abc");
    const std::string text =
        rip::ripLogHeader(disc, QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7), QTimeZone::utc())).toStdString();
    EXPECT_THAT(text, HasSubstr("Date: 2026-03-01 09:05:07 UTC\r\n"));
    EXPECT_THAT(text, HasSubstr("Drive: Demo (E:) (disc image)\r\n"));
    EXPECT_THAT(text, HasSubstr("Read mode: image read once without verification\r\n"));
    EXPECT_THAT(text, HasSubstr("      2          1000    1000  audio\r\n"));
    EXPECT_THAT(text, HasSubstr("      3          2000    1000  data\r\n"));
    EXPECT_THAT(text, HasSubstr("  Lead-out at sector 3000\r\n"));
    EXPECT_THAT(text, HasSubstr("MusicBrainz disc ID: abc\r\nSubmission link: https://example.invalid/?id=abc\r\n"));
}

// A disc whose first track is 4: the table and the track entries give the disc's own numbers.
TEST(RipLogTextTest, ADiscWhoseFirstTrackIsFourIsLoggedWithItsOwnNumbers)
{
    rip::RipLogDisc disc;
    disc.drive = QStringLiteral("Demo (E:)");
    // The fourth value is the disc's first track number. The last track runs from sector 1000 to
    // the lead-out at 3000, hence its length of 2000.
    disc.toc = bass::CdToc{bass::kDriveImage, {{0, true}, {1000, true}}, 3000, 4};
    const std::string text = rip::ripLogHeader(disc, QDateTime::currentDateTime()).toStdString();
    EXPECT_THAT(text, HasSubstr("      4             0    1000  audio\r\n"));
    EXPECT_THAT(text, HasSubstr("      5          1000    2000  audio\r\n"));
    // The index counts from 0, so 4 + 1 gives 5. Without a table of contents counting starts at 1,
    // and the same index gives 2.
    EXPECT_EQ(rip::discTrackNumber(disc, 1), 5);
    disc.toc.reset();
    EXPECT_EQ(rip::discTrackNumber(disc, 1), 2);
}

TEST(RipLogTextTest, WithoutATableOfContentsTheLogSaysWhy)
{
    // toc stays unset, which makes the header print tocProblem in place of the table; the disc ID
    // has a reason of its own.
    rip::RipLogDisc disc;
    disc.drive = QStringLiteral("Drive");
    disc.tocProblem = QStringLiteral("No CD in drive");
    disc.discIdProblem = QStringLiteral("no table of contents");
    const std::string text = rip::ripLogHeader(disc, QDateTime::currentDateTime()).toStdString();
    EXPECT_THAT(text, HasSubstr("Table of contents: not available (No CD in drive)\r\n"));
    EXPECT_THAT(text, HasSubstr("MusicBrainz disc ID: not available (no table of contents)\r\n"));
}

TEST(RipLogTextTest, AReasonShownOnSeveralLinesBecomesOne)
{
    rip::RipLogTrack track{3, QStringLiteral("TRACK3.WAV"), rip::TrackOutcome::Failed,
                           QStringLiteral("Disk full\r\n(error #61)")};
    // The empty audit has no read report, which prints dashes rather than zeros. The CR LF inside
    // the reason becomes one space, so that the result stays on a single line.
    const std::string text = rip::ripLogTrackEntry(track, {}).toStdString();
    EXPECT_THAT(text, HasSubstr("  Sectors re-read: -  skipped: -  (the track was not read)\r\n"));
    EXPECT_THAT(text, HasSubstr("  Result: failed (Disk full (error #61))\r\n"));
}

// The lines that say how far a rip can be trusted: the drive's correction in the head, test & copy
// and the database's verdict in a track's entry, the summary after the counts.
TEST(RipLogTextTest, TheOffsetTestAndCopyAndVerdictLines)
{
    rip::RipLogDisc disc;
    disc.drive = QStringLiteral("Drive");
    disc.toc = bass::CdToc{bass::kDriveSimulatedImage, {{0, true}}, 1000};
    // A positive offset gets a plus sign, and 0 is printed without one.
    for (const auto& [samples, said] : {std::pair{6, "+6"}, std::pair{-30, "-30"}, std::pair{0, "0"}}) {
        disc.readOffset = samples;
        disc.readOffsetSource = QStringLiteral("AccurateRip drive list");
        EXPECT_THAT(rip::ripLogHeader(disc, QDateTime::currentDateTime()).toStdString(),
                    HasSubstr(std::string("Read offset correction: ") + said + " (AccurateRip drive list)\r\n"));
    }
    // readOffset is still 0 from the loop's last round, so it is the empty source that drops the
    // line, not the zero.
    disc.readOffsetSource.clear();
    EXPECT_THAT(rip::ripLogHeader(disc, QDateTime::currentDateTime()).toStdString(),
                ::testing::Not(HasSubstr("Read offset correction")));

    rip::RipLogTrack track{1, QStringLiteral("TRACK1.WAV"), rip::TrackOutcome::Ripped, {}};
    rip::TrackAudit audit;
    audit.testAndCopy = rip::TestAndCopy{0x1234ABCDu, 0x1234ABCDu, false, {}};
    audit.verdict = accuraterip::TrackVerdict{accuraterip::TrackVerdict::Kind::Accurate, 7, {}};
    std::string text = rip::ripLogTrackEntry(track, audit).toStdString();
    EXPECT_THAT(text,
                HasSubstr("  Test CRC 1234ABCD, copy CRC 1234ABCD\r\n"
                          "  AccurateRip: accurately ripped (confidence 7)\r\n  Result: ripped\r\n"));
    // The word "suspicious" goes with the third value. Short checksums are padded to eight digits:
    // BEEF prints as 0000BEEF.
    audit.testAndCopy = rip::TestAndCopy{0x1234ABCDu, 0x0000BEEFu, true, {}};
    EXPECT_THAT(rip::ripLogTrackEntry(track, audit).toStdString(),
                HasSubstr("  Test CRC 1234ABCD, copy CRC 0000BEEF  suspicious\r\n"));
    // A checksum without a value prints as a dash, and the reason follows the word in parentheses.
    audit.testAndCopy =
        rip::TestAndCopy{std::nullopt, std::nullopt, true, QStringLiteral("sector 9 of the track could not be read")};
    EXPECT_THAT(rip::ripLogTrackEntry(track, audit).toStdString(),
                HasSubstr("  Test CRC -, copy CRC -  suspicious (sector 9 of the track could not be read)\r\n"));

    // The summary goes between the counts and the blank line that ends the section; left out, it
    // leaves no extra empty line behind.
    EXPECT_EQ(rip::ripLogClosing(2, 1, 0, false, QStringLiteral("AccurateRip: 1 of 3 tracks accurately ripped")),
              QStringLiteral(
                  "2 track(s) ripped, 1 failed, 0 stopped.\r\nAccurateRip: 1 of 3 tracks accurately ripped\r\n\r\n"));
    EXPECT_EQ(rip::ripLogClosing(2, 1, 0, false), QStringLiteral("2 track(s) ripped, 1 failed, 0 stopped.\r\n\r\n"));
}

} // namespace
