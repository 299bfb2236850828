/*
 * Decides how often a track is read and what its audit says of the result. The track is read for
 * test and copy, in a fast pass with a secure read behind it, or in one secure read. Each read
 * fills a TrackAudit, whose checksums are then held against the database or the other read. The
 * caller's audit describes the read that made the file, so the test read and the fast pass start
 * in audits of their own.
 */
#include "rip/TrackProof.h"

#include "rip/TrackRange.h"

#include <algorithm>

namespace rip {
namespace {

using accuraterip::DiscLookup;
using accuraterip::TrackVerdict;

// How often the part where test and copy differ is read again.
constexpr int kConfirmingReads = 2;

QString unreadableText(const TrackAudit& audit)
{
    if (audit.report && audit.report->firstUnreadableSector != bass::QWORD(-1))
        return QStringLiteral("sector %1 of the track could not be read").arg(audit.report->firstUnreadableSector);
    return QStringLiteral("the track could not be read whole");
}

} // namespace

TrackProof::TrackProof(shared::AppState& state, Extractors& extractors, const DiscProof& proof, bool testAndCopy,
                       std::function<TrackAudit(int track)> freshAudit)
    : state_(state)
    , extractors_(extractors)
    , proof_(proof)
    , testAndCopy_(testAndCopy)
    , freshAudit_(std::move(freshAudit))
{
}

bool TrackProof::provable(const DiscLookup& lookup, std::size_t tocIndex)
{
    if (lookup.outcome != DiscLookup::Outcome::Found)
        return false;
    // One pressing is enough, whatever the others say; a pressing with no entry at this index is
    // passed over.
    return std::any_of(lookup.pressings.begin(), lookup.pressings.end(), [&](const accuraterip::Pressing& pressing) {
        return tocIndex < pressing.tracks.size() && pressing.tracks[tocIndex].confidence >= kProvenConfidence;
    });
}

TrackResult TrackProof::rip(const TrackStep& step, TrackAudit& audit)
{
    if (testAndCopy_)
        return testAndCopy(step, audit);
    if (provable(proof_.lookup, std::size_t(step.track))) {
        // The fast pass sums into its own audit, so the caller's is still empty if the secure read
        // has to follow; otherwise its checksums would cover both passes.
        TrackAudit fast = freshAudit_(step.track);
        const TrackResult result = extractors_.extract(step, fast, ReadPass::Fast);
        // A fast pass conceals what it cannot read, so it fails only for its file (or Stop): a
        // secure read would meet the same trouble.
        if (!result.completed) {
            audit = std::move(fast);
            judge(step.track, result, audit);
            return result;
        }
        const TrackVerdict verdict = accuraterip::verdictFor(
            proof_.lookup, std::size_t(step.track), fast.checksums.accurateRipV1(), fast.checksums.accurateRipV2());
        // The verdict's own confidence is tested too, because provable() only saw that some
        // pressing holds the track, before there were checksums to match.
        if (verdict.kind == TrackVerdict::Kind::Accurate && verdict.confidence >= kProvenConfidence) {
            audit = std::move(fast);
            audit.readNote = QStringLiteral("one fast pass, proven by the AccurateRip database");
            audit.verdict = verdict;
            return result;
        }
        audit.readNote = QStringLiteral("securely, after a fast pass that the AccurateRip database did not confirm");
    }
    const TrackResult result = extractors_.extract(step, audit);
    judge(step.track, result, audit);
    return result;
}

TrackResult TrackProof::testAndCopy(const TrackStep& step, TrackAudit& audit)
{
    TrackAudit test = freshAudit_(step.track);
    test.checksums.keepSectorCrcs();
    const TrackResult tested = extractors_.testRead(step.track, test);
    // A stopped test ends the track before the copy starts; a test that merely failed still goes
    // on to the copy.
    if (tested.cancelled)
        return tested;
    audit.checksums.keepSectorCrcs();
    const TrackResult copied = extractors_.extract(step, audit);
    judge(step.track, copied, audit);
    if (copied.cancelled)
        return copied;

    TestAndCopy both;
    if (tested.completed)
        both.testCrc = test.checksums.crc32();
    if (copied.completed)
        both.copyCrc = audit.checksums.crc32();
    if (!tested.completed || !copied.completed) {
        both.suspicious = true;
        // When both reads failed, the test's report is the one quoted.
        both.why = unreadableText(tested.completed ? audit : test);
    } else if (*both.testCrc != *both.copyCrc) {
        both.suspicious = !copyConfirmed(step.track, test, audit, both.why);
    }
    audit.testAndCopy = both;
    return copied;
}

bool TrackProof::copyConfirmed(int track, const TrackAudit& test, const TrackAudit& copy, QString& why)
{
    const std::vector<std::uint32_t> tested = test.checksums.sectorCrcs();
    const std::vector<std::uint32_t> copied = copy.checksums.sectorCrcs();
    const std::size_t sectors = std::min(tested.size(), copied.size());
    std::size_t first = 0;
    while (first < sectors && tested[first] == copied[first])
        ++first;
    // Works back to one past the last differing sector, so the range also takes in equal sectors
    // between two differences. With differences in sectors 10 and 12, first is 10 and last is 13,
    // which makes from 23,520 and bytes 7,056.
    std::size_t last = sectors;
    while (last > first && tested[last - 1] == copied[last - 1])
        --last;
    if (first == last) // the same sectors with other lengths: nothing to read again
        return false;
    why = QStringLiteral("the reads differ in sectors %1 to %2 of the track").arg(first).arg(last - 1);
    const std::uint64_t trackBytes = copy.checksums.bytesFed();
    const std::uint64_t from = std::uint64_t(first) * TrackChecksums::kSectorBytes;
    // The end is capped at the track's length, as the last sector may be a part one.
    const std::size_t bytes =
        std::size_t(std::min<std::uint64_t>(trackBytes, std::uint64_t(last) * TrackChecksums::kSectorBytes) - from);
    for (int attempt = 0; attempt < kConfirmingReads; ++attempt) {
        const auto again = readTrackBytes(state_, track, from, bytes);
        // A Stop here leaves the copy unconfirmed, and why keeps the text naming the differing
        // sectors.
        if (state_.CancelRequested)
            return false;
        if (!again)
            continue;
        const std::vector<std::uint32_t> reread = sectorCrcsOf(*again);
        // Only agreement with the copy counts, since the copy is what the file holds. The whole
        // range must match in one attempt; a reread that matches the test does not settle it.
        if (std::equal(copied.begin() + std::ptrdiff_t(first), copied.begin() + std::ptrdiff_t(last), reread.begin())) {
            why =
                QStringLiteral("sectors %1 to %2 of the track read again agree with the copy").arg(first).arg(last - 1);
            return true;
        }
    }
    return false;
}

void TrackProof::judge(int track, const TrackResult& result, TrackAudit& audit) const
{
    if (!result.completed) {
        audit.verdict =
            TrackVerdict{TrackVerdict::Kind::NotChecked, 0, QStringLiteral("the track was not ripped whole")};
        return;
    }
    audit.verdict = accuraterip::verdictFor(proof_.lookup, std::size_t(track), audit.checksums.accurateRipV1(),
                                            audit.checksums.accurateRipV2());
}

} // namespace rip
