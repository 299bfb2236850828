#pragma once
// Rip log.txt: what a rip job read and how each track came out, so that a user can show afterwards
// that a track was read cleanly. Each job appends one section to the file in the output folder (an
// existing log is never truncated): the program's version, the date, the drive and its kind, the
// read mode, the drive's read offset correction, the disc's table of contents, its MusicBrainz disc
// ID and submission link, then one entry per checked track as the job reaches it (its file, CRC32
// and AccurateRip v1 and v2 of the audio, the sectors re-read and skipped, test & copy's CRCs, the
// database's verdict, the result), then a closing line and the AccurateRip summary. UTF-8, CR LF
// line ends.
//
// Checksums are given for ripped tracks only: of a failed or stopped track only part was read.
// Tracks the job never reached after Stop have no entry; the closing line says the job was stopped.
//
// Every piece is written (opened, appended, closed) as soon as it is known, so a crash keeps what
// was logged. The file is opened without following a symbolic link or waiting on a named pipe, and
// only a regular file is appended to. A log that cannot be written never fails the rip: writing
// stops for the job and failed() tells the caller, which notes it once in Errors.log.
// User-interface thread.

#include "accuraterip/Verdict.h"
#include "platform/audio/AudioTypes.h"
#include "rip/Checksums.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace rip {

// The disc of the job as the library describes it when the job starts.
struct RipLogDisc {
    QString drive; // the drive's description
    std::optional<bass::CdToc> toc; // none when the library could not tell (no disc)
    QString tocProblem; // why there is no table of contents
    QString discId; // empty when there is none
    QString submissionUrl;
    QString discIdProblem; // why there is no disc ID
    // The drive's read offset correction the job reads with (samples) and where it comes from
    // ("set by the user", "AccurateRip drive list", ...); no line when the source is empty.
    int readOffset = 0;
    QString readOffsetSource;
};

// Test & copy: the CRC32 of the track's two reads (none for a read that did not complete), and
// whether they left the track in doubt.
struct TestAndCopy {
    std::optional<std::uint32_t> testCrc;
    std::optional<std::uint32_t> copyCrc;
    bool suspicious = false;
    QString why; // what was found, when more than the two CRCs say (where they differ, what confirmed the copy)
};

// What the log learns of one track while it is extracted: the extractor feeds the checksums with
// every block it reads, and the read report is asked of the track's stream once it is done.
struct TrackAudit {
    TrackChecksums checksums;
    std::optional<bass::ReadReport> report;
    std::optional<TestAndCopy> testAndCopy; // with test & copy
    QString readNote; // how the file's read came about, when a fast pass was tried
    std::optional<accuraterip::TrackVerdict> verdict; // what the database says of the track
};

enum class TrackOutcome { Ripped, Failed, Cancelled }; // Cancelled: cut short by Stop, logged as "stopped"

struct RipLogTrack {
    int number = 0; // the disc's own track number (discTrackNumber())
    QString file; // the file's name, without its folder
    TrackOutcome outcome = TrackOutcome::Failed;
    QString reason; // Failed: what the user was told, or the Errors.log reason
};

// The texts of the log (pure).
QString ripLogHeader(const RipLogDisc& disc, const QDateTime& when);
QString ripLogTrackEntry(const RipLogTrack& track, const TrackAudit& audit);
// `summary`: the AccurateRip sentence, when the database was asked; empty for none.
QString ripLogClosing(int ripped, int failed, int cancelled, bool stopped, const QString& summary = {});
// "+6", "-30", "0".
QString readOffsetText(int samples);
// "secure with verification", "image read once without verification", "listening".
QString readModeText(bass::CdReadMode mode);
QString driveKindText(bass::CdDriveKind kind);

// Reads the description, table of contents and disc ID of `drive` from the audio library.
RipLogDisc describeDisc(int drive);

// The disc's own number of the track at `track` (from 0, in disc order): the position from 1 on
// nearly every disc. The log's table and entries use it; file names use the position.
int discTrackNumber(const RipLogDisc& disc, int track);

// Whether a track is the disc's first or last audio track, and its length, for its checksums.
TrackAudit auditFor(const RipLogDisc& disc, int track, int trackBytes);

class RipLog {
public:
    static constexpr const char* kFileName = "Rip log.txt";

    // The log of a job ripping into `folder`.
    explicit RipLog(const QString& folder);

    const QString& path() const { return path_; }
    // False once a write failed; nothing more is written for this job. problem(): why, for people
    // ("a named pipe or device is in the way", "No space left on device").
    bool failed() const { return failed_; }
    const QString& problem() const { return problem_; }

    // Starts the job's section.
    void begin(const RipLogDisc& disc, const QDateTime& when);
    void addTrack(const RipLogTrack& track, const TrackAudit& audit);
    // Ends the section with the counts of the tracks added and `summary` (ripLogClosing()).
    void end(bool stopped, const QString& summary = {});

private:
    void append(const QString& text);

    QString path_;
    bool failed_ = false;
    QString problem_;
    int ripped_ = 0;
    int failedTracks_ = 0;
    int cancelled_ = 0;
};

} // namespace rip
