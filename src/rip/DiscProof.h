#pragma once
// What a rip job learns before its first track so that its rips can be proven: the AccurateRip
// database's word on the disc, and the drive's read offset correction, which it sets on the drive.
//
// The correction comes from, in order: the user's own value for the drive; the database's drive
// list; a correction found on an earlier disc in the drive; one found on this disc (from the
// database's sector-450 checksums, then kept for the drive). A disc image is read with 0.
//
// User-interface thread. The network is waited for by running events (the ripping window stays
// alive and its Stop is answered), never longer than the network service's own time-outs allow.

#include "accuraterip/DatabaseClient.h"
#include "accuraterip/Verdict.h"
#include "rip/RipLog.h"
#include "shared/AppState.h"

#include <QString>

#include <functional>
#include <optional>

namespace rip {

// The log's names for where a correction comes from. Kept as they stand: people read them in logs.
inline constexpr const char* kOffsetSetByUser = "set by the user";
inline constexpr const char* kOffsetFromDriveList = "AccurateRip drive list";
inline constexpr const char* kOffsetDetected = "detected on this disc";
inline constexpr const char* kOffsetDetectedEarlier = "detected on an earlier disc";
inline constexpr const char* kOffsetDiscImage = "disc image";
inline constexpr const char* kOffsetUnknown = "not known";

// The corrections kept for a drive (samples).
struct KeptReadOffsets {
    std::optional<int> user; // the user's own
    std::optional<int> found; // found on an earlier disc
};

// What the job is handed to prove its rips; everything is borrowed.
struct ProofServices {
    accuraterip::DatabaseClient* database = nullptr; // null: the database is never asked
    // The corrections kept for the drive named `driveName` ("VENDOR - MODEL"), and keeping one
    // found on a disc. Empty functions keep nothing.
    std::function<KeptReadOffsets(const QString& driveName)> keptOffsets;
    std::function<void(const QString& driveName, int samples)> keepFoundOffset;
};

struct DiscProof {
    accuraterip::DiscLookup lookup; // NotChecked, with its reason, when there is no answer
    int readOffset = 0; // samples, as set on the drive
    QString readOffsetSource; // one of the texts above; empty without a table of contents
    // The database answered for this disc (it knows it or not): the job's summary is given.
    bool checked() const { return lookup.outcome != accuraterip::DiscLookup::Outcome::NotChecked; }
};

// Asks the database about the disc of state.DriveIndex described by `disc` (when `onlineLookups`)
// and sets the drive's correction. `showActivity` tells the window what the job waits for. A Stop
// confirmed meanwhile (state.CancelRequested) ends the waits; the job then ends.
DiscProof proveDisc(shared::AppState& state, const RipLogDisc& disc, bool onlineLookups, const ProofServices& services,
                    const std::function<void(const QString&)>& showActivity);

// The correction found on the disc of state.DriveIndex from the sector-450 checksums of `lookup`
// (found on two tracks); reads uncorrected (the drive's correction is set to 0).
std::optional<int> detectReadOffset(shared::AppState& state, const bass::CdToc& toc,
                                    const accuraterip::DiscLookup& lookup);

} // namespace rip
