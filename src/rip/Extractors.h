#pragma once
// Extractors: one disc track of the selected drive becomes one file, as its TrackStep says. Each
// track runs through the one read loop (TrackPump) into the sink of its format (Sinks.h), on the
// user-interface thread, and returns when the track is done, pumping events between blocks so the
// ripping window stays live (its Stop sets state.CancelRequested, which ends the track at the next
// block). The decoding stream is state.PlaybackChannel while it is read, so the status poll shows
// its progress.

#include "rip/RipLog.h"
#include "rip/RipPlan.h"
#include "rip/TrackPump.h"
#include "rip/TrackResult.h"
#include "shared/AppState.h"

#include <QString>

namespace rip {

class Extractors {
public:
    // `disableWindow` disables the window while a track that holds the drive is extracted;
    // `window` is the window handle given to the library; `programFolder` holds Errors.log.
    // `state` and `window` are borrowed.
    Extractors(shared::AppState& state, TrackPump::DisableWindow disableWindow, void* window,
               const QString& programFolder);

    // Runs `step`, then writes the tags of a completed MP3, Ogg or FLAC file; tags that cannot be
    // written are logged in Errors.log. `audit` gets the track's checksums and read report. A
    // second run of the same step replaces the file of the first.
    TrackResult extract(const TrackStep& step, TrackAudit& audit, ReadPass pass = ReadPass::Secure);
    // Reads disc track `track` (0-based) securely into `audit` alone: no file, no box (test & copy's
    // test read). Stop ends it as it ends a track.
    TrackResult testRead(int track, TrackAudit& audit);
    // Runs `step` alone: no tags, no audit.
    TrackResult extractFile(const TrackStep& step) { return run(step, nullptr); }
    const QString& programFolder() const { return programFolder_; }

private:
    TrackResult run(const TrackStep& step, TrackAudit* audit, ReadPass pass = ReadPass::Secure);

    shared::AppState& state_;
    void* window_;
    QString programFolder_;
    TrackPump pump_;
};

} // namespace rip
