#pragma once
// The rip log of one rip job (RipLog.h): reads the disc's description when it is made, opens the
// job's section when the first track starts, hands out each track's audit (the extraction fills in
// its checksums and read report) and writes its entry, and closes the section. A job that starts no track (nothing
// checked, Stop before the first track, no disc) writes no log at all. A log that cannot be written is noted once in
// Errors.log and changes nothing else of the job. User-interface thread.

#include "rip/RipLog.h"
#include "rip/RipPlan.h"
#include "rip/TrackResult.h"

namespace rip {

// The name of the file of `step`, without its folder, as the log shows it.
QString trackFileName(const TrackStep& step);

class RipJobLog {
public:
    // Reads the description of the disc in `drive` as the job starts; nothing is written yet.
    // A log that cannot be written is noted in Errors.log in `programFolder`.
    RipJobLog(const QString& folder, int drive, const QString& programFolder);
    RipJobLog(const RipJobLog&) = delete;
    RipJobLog& operator=(const RipJobLog&) = delete;

    // Around each extraction: startTrack() gives the empty audit of disc track `track` (0-based)
    // (the first one writes the section's head); finishTrack() writes the entry of `step` with the
    // extraction's result and the audit it filled in.
    TrackAudit startTrack(int track);
    void finishTrack(const TrackStep& step, const TrackResult& result, const TrackAudit& audit);
    // Writes the closing line, when a track was started; `stopped`: the user stopped the job. With
    // `databaseChecked`, the AccurateRip summary (summary()) follows it.
    void finish(bool stopped, bool databaseChecked = false);

    // The disc as described when the job started.
    const RipLogDisc& disc() const { return disc_; }
    // The drive's read offset correction and its source, for the section's head: before the first track.
    void setReadOffset(int samples, const QString& source);
    // An empty audit of disc track `track` (0-based), as startTrack() gives, for a further read.
    TrackAudit freshAudit(int track) const;
    // Whether the job's section was written (a track was started and no write failed), and where.
    bool written() const { return begun_ && !log_.failed(); }
    const QString& path() const { return log_.path(); }
    // "AccurateRip: X of Y tracks accurately ripped" over the tracks finished so far.
    QString summary() const;

private:
    void noteFailure();

    const int drive_;
    const QString programFolder_;
    RipLog log_;
    RipLogDisc disc_;
    const QDateTime started_; // when the job started: the section's date
    bool begun_ = false; // the section's head is written
    int tracks_ = 0; // finished so far
    int accurate_ = 0; // of them, accurately ripped
    bool failureNoted_ = false;
};

} // namespace rip
