#pragma once
// How one track of a rip job is read so that its result can be trusted, and what the AccurateRip
// database says of it:
//  - test & copy: the track is read twice (a test read that keeps nothing, then the copy that makes
//    the file) and the two CRCs compared; where they differ, that part is read up to twice more,
//    and the track is suspicious unless a read confirms the copy. A read that fails leaves the
//    track suspicious.
//  - where the database holds the track with a confidence of 2 or more: one fast pass without
//    verification writes the file; when its checksums match the database, the track is proven and
//    done, otherwise it is read again in full secure mode, replacing the file;
//  - otherwise (an image, lookups off, a disc or track the database does not know): one secure read.
// Every ripped track gets the database's verdict. User-interface thread, inside the job's events.

#include "rip/DiscProof.h"
#include "rip/Extractors.h"
#include "rip/RipLog.h"
#include "rip/RipPlan.h"
#include "shared/AppState.h"

#include <functional>

namespace rip {

// The confidence from which a fast pass that matches the database needs no secure read.
inline constexpr int kProvenConfidence = 2;

class TrackProof {
public:
    // `freshAudit(track)` gives an empty audit of disc track `track` (0-based). All borrowed.
    TrackProof(shared::AppState& state, Extractors& extractors, const DiscProof& proof, bool testAndCopy,
               std::function<TrackAudit(int track)> freshAudit);

    // Rips `step` into its file, filling `audit` (an empty audit of the step's track).
    TrackResult rip(const TrackStep& step, TrackAudit& audit);

    // Whether the database holds the track at `tocIndex` with at least kProvenConfidence.
    static bool provable(const accuraterip::DiscLookup& lookup, std::size_t tocIndex);

private:
    TrackResult testAndCopy(const TrackStep& step, TrackAudit& audit);
    // Compares the two reads' sectors; reads the part where they differ again (up to twice) and
    // tells whether a read confirmed the copy. `why` says where they differ.
    bool copyConfirmed(int track, const TrackAudit& test, const TrackAudit& copy, QString& why);
    // The verdict on disc track `track` once read into `audit` with `result`.
    void judge(int track, const TrackResult& result, TrackAudit& audit) const;

    shared::AppState& state_;
    Extractors& extractors_;
    const DiscProof& proof_;
    const bool testAndCopy_;
    std::function<TrackAudit(int track)> freshAudit_;
};

} // namespace rip
