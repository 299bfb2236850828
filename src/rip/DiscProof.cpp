/*
 * Gathers what a rip is judged by, then chooses one read offset correction and sets it on the
 * drive. proveDisc sends up to two requests, whose callbacks fill local optionals while waitFor
 * runs events, and only then weighs the sources. detectReadOffset is the last resort: it needs the
 * checksums of the disc's answer, so it cannot run before that answer is in. Stop is looked at
 * after the wait and after each read, and an early return leaves the rest of the proof at its
 * defaults.
 */
#include "rip/DiscProof.h"

#include "accuraterip/DiscIds.h"
#include "accuraterip/DriveOffsets.h"
#include "accuraterip/OffsetDetection.h"
#include "platform/audio/modBass.h"
#include "rip/TrackRange.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace rip {
namespace {

using accuraterip::DiscLookup;

// The network service answers every request within its time-outs (10 s an attempt, one retry);
// this bound only guards against an answer that never comes.
constexpr qint64 kLongestWaitMs = 45000;
// Offset detection reads around sector 450 of at most this many tracks.
constexpr int kMostDetectionTracks = 5;

// Runs events until `answered()` or a confirmed Stop.
void waitFor(shared::AppState& state, const std::function<bool()>& answered)
{
    // Answers that are already in need no trip through the event loop.
    if (answered())
        return;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    // Answer, Stop and time limit all end the loop alike, so the caller has to check afterwards
    // which of them it was.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (answered() || state.CancelRequested || clock.elapsed() > kLongestWaitMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
}

// Fills in the reason alone; the outcome keeps its default, which DiscProof::checked() takes as no
// answer.
DiscLookup notChecked(const QString& reason)
{
    DiscLookup lookup;
    lookup.reason = reason;
    return lookup;
}

// The drive's name as the drive list writes it; empty when the drive does not report one.
QString driveName(int drive)
{
    bass::CdDriveIdentity identity;
    if (!bass::BASS_CD_GetDriveIdentity(bass::DWORD(drive), &identity))
        return {};
    return accuraterip::driveNameOf(QString::fromStdString(identity.vendor), QString::fromStdString(identity.model));
}

// A track runs to the start of the next one or, for the last, to the lead-out. The values are
// unsigned, so a start at or past the end gives 0: 1200 with an end of 1000 would otherwise wrap
// to over four billion and pass the length test.
std::uint32_t trackSectors(const bass::CdToc& toc, std::size_t index)
{
    const bass::DWORD next = index + 1 < toc.tracks.size() ? toc.tracks[index + 1].firstSector : toc.leadOut;
    return next > toc.tracks[index].firstSector ? next - toc.tracks[index].firstSector : 0;
}

} // namespace

std::optional<int> detectReadOffset(shared::AppState& state, const bass::CdToc& toc, const DiscLookup& lookup)
{
    using namespace accuraterip;
    // Offsets are measured on uncorrected samples; a correction left on the drive would shift the
    // result. It is not put back here, so the caller sets the final one.
    bass::BASS_CD_SetReadOffset(bass::DWORD(state.DriveIndex), 0);
    // The window reaches kMaxDetectedOffset samples either side of sector 450, and one sector more.
    const std::uint32_t leastSectors = kChecksumSector + 2 + std::uint32_t(kMaxDetectedOffset) / kSamplesPerSector + 1;
    std::vector<std::vector<int>> candidates;
    // The limit counts tracks that were read, not those passed over: with tracks 1 and 2 too
    // short, tracks 3 to 7 can still be tried.
    for (std::size_t index = 0; index < toc.tracks.size() && int(candidates.size()) < kMostDetectionTracks; ++index) {
        const std::vector<std::uint32_t> wanted = sector450ChecksumsFor(lookup, index);
        if (!toc.tracks[index].audio || wanted.empty() || trackSectors(toc, index) < leastSectors)
            continue;
        const bass::DWORD first = toc.tracks[index].firstSector;
        const DetectionWindow window = detectionWindow(first);
        // The window is placed in samples from the start of the disc, the read in bytes from the
        // start of the track, hence the subtraction.
        const std::int64_t fromSample = window.firstSample - std::int64_t(first) * std::int64_t(kSamplesPerSector);
        // One pass is enough: only a read the database's checksum matches counts.
        const auto read = readTrackBytes(state, int(index), std::uint64_t(fromSample) * kBytesPerSample,
                                         window.samples * kBytesPerSample, ReadPass::Fast);
        // Asked before the read's result, so that a read ended by Stop is not taken for an
        // unreadable track and followed by another.
        if (state.CancelRequested)
            return std::nullopt;
        if (!read)
            continue;
        // Even an empty list is added and takes one of the five places. The lists are compared
        // after each track, so reading ends as soon as one offset is confirmed.
        candidates.push_back(matchingOffsets(*read, kMaxDetectedOffset, wanted));
        if (const std::optional<int> found = confirmedOffset(candidates))
            return found;
    }
    return std::nullopt;
}

DiscProof proveDisc(shared::AppState& state, const RipLogDisc& disc, bool onlineLookups, const ProofServices& services,
                    const std::function<void(const QString&)>& showActivity)
{
    DiscProof proof;
    // Here the drive's correction stays as it was and the source text stays empty.
    if (!disc.toc) {
        proof.lookup = notChecked(QStringLiteral("no table of contents"));
        return proof;
    }
    const bass::CdToc& toc = *disc.toc;
    const auto drive = bass::DWORD(state.DriveIndex);
    if (toc.kind == bass::kDriveImage) {
        proof.lookup = notChecked(QStringLiteral("a disc image"));
        proof.readOffsetSource = QString::fromLatin1(kOffsetDiscImage);
        return proof;
    }

    const QString name = driveName(state.DriveIndex);
    // A drive without a name has no kept values and no list entry, so detection is its one source,
    // and what that finds is not kept.
    const KeptReadOffsets kept =
        services.keptOffsets && !name.isEmpty() ? services.keptOffsets(name) : KeptReadOffsets{};
    const std::optional<accuraterip::DiscIds> ids = accuraterip::discIdsFor(toc, accuraterip::tocSourceOf(toc));

    // Both questions go out at once; their answers come while events run.
    QObject context; // answers that come after the job stopped waiting are dropped with it
    // Empty means not answered yet, which is different from an answer that the disc is unknown.
    std::optional<DiscLookup> lookup;
    std::optional<accuraterip::DriveListLookup> driveList;
    const bool ask = onlineLookups && services.database != nullptr;
    if (!ask) {
        lookup = notChecked(QStringLiteral("lookups off"));
    } else if (!ids) {
        lookup = notChecked(QStringLiteral("the disc has no audio track"));
    } else {
        services.database->lookUpDisc(*ids, &context, [&](const DiscLookup& answer) { lookup = answer; });
    }
    // The user's value outranks the list, so the list is not fetched then. A correction detected
    // earlier ranks below the list and does not spare the request.
    const bool needList = ask && !kept.user && !name.isEmpty();
    if (needList) {
        services.database->fetchDriveList(&context,
                                          [&](const accuraterip::DriveListLookup& answer) { driveList = answer; });
    }
    if (!lookup || (needList && !driveList)) {
        if (showActivity)
            showActivity(QStringLiteral("Asking the AccurateRip database..."));
        waitFor(state, [&] { return lookup.has_value() && (!needList || driveList.has_value()); });
    }
    if (state.CancelRequested)
        return proof;
    // Still empty when the wait ended without an answer. A drive list that did not come needs no
    // substitute: the choice below moves on to the next source.
    proof.lookup = lookup ? *lookup : notChecked(QStringLiteral("no answer"));

    // The correction, from the first source that has one.
    std::optional<int> offset;
    const char* source = kOffsetUnknown;
    std::optional<accuraterip::DriveOffset> listed;
    if (driveList && driveList->found) {
        bass::CdDriveIdentity identity;
        bass::BASS_CD_GetDriveIdentity(drive, &identity);
        listed = accuraterip::findDrive(driveList->drives, QString::fromStdString(identity.vendor),
                                        QString::fromStdString(identity.model));
    }
    // Presence decides, not the value: a user's 0 is a correction too and wins over a listed 667.
    if (kept.user) {
        offset = kept.user;
        source = kOffsetSetByUser;
    } else if (listed) {
        offset = listed->offset;
        source = kOffsetFromDriveList;
    } else if (kept.found) {
        offset = kept.found;
        source = kOffsetDetectedEarlier;
    } else if (proof.lookup.outcome == DiscLookup::Outcome::Found) {
        if (showActivity)
            showActivity(QStringLiteral("Finding the drive's read offset..."));
        offset = detectReadOffset(state, toc, proof.lookup);
        if (state.CancelRequested)
            return proof;
        if (offset) {
            source = kOffsetDetected;
            if (services.keepFoundOffset && !name.isEmpty())
                services.keepFoundOffset(name, *offset);
        }
    }
    // With no source, or a value the drive refuses, the proof says 0 and "not known", so it does
    // not report a correction that is not in effect.
    if (!offset || !bass::BASS_CD_SetReadOffset(drive, *offset)) {
        offset = 0;
        source = kOffsetUnknown;
        bass::BASS_CD_SetReadOffset(drive, 0);
    }
    proof.readOffset = *offset;
    proof.readOffsetSource = QString::fromLatin1(source);
    return proof;
}

} // namespace rip
