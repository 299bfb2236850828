#pragma once
// The rip log of one rip job (RipLog.h): reads the disc's description when it is made, opens the
// job's section when the first track starts, follows each track through its extractor (the
// extractor feeds the track's checksums, the read report is asked at the end) and closes the
// section. A job that starts no track (nothing checked, Stop before the first track, no disc)
// writes no log at all. A log that cannot be written is noted once in Errors.log and changes
// nothing else of the job. User-interface thread.

#include "rip/Extractors.h"
#include "rip/RipLog.h"
#include "rip/RipPlan.h"
#include "rip/TrackResult.h"

namespace rip {

// The name of the file `plan` makes of disc track `track` (0-based), without its folder.
QString trackFileName(const RipPlan& plan, int track);

class RipJobLog {
public:
    // Reads the description of the disc in `drive` as the job starts; nothing is written yet.
    // `extractors` is borrowed for the job.
    RipJobLog(const RipPlan& plan, int drive, Extractors& extractors);
    ~RipJobLog();
    RipJobLog(const RipJobLog&) = delete;
    RipJobLog& operator=(const RipJobLog&) = delete;

    // Around each extraction: the extractors audit track `track` (0-based) from startTrack() on
    // (the first one writes the section's head); finishTrack() writes its entry with the
    // extractor's result.
    void startTrack(int track);
    void finishTrack(int track, const TrackResult& result);
    // Writes the closing line, when a track was started; `stopped`: the user stopped the job.
    void finish(bool stopped);

private:
    void noteFailure();

    const RipPlan plan_;
    const int drive_;
    Extractors& extractors_;
    RipLog log_;
    RipLogDisc disc_;
    const QDateTime started_; // when the job started: the section's date
    TrackAudit audit_;
    bool begun_ = false; // the section's head is written
    bool failureNoted_ = false;
};

} // namespace rip
