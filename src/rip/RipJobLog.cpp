#include "rip/RipJobLog.h"

#include "platform/audio/modBass.h"
#include "rip/ErrorLog.h"

#include <QFileInfo>

namespace rip {

QString trackFileName(const TrackStep& step)
{
    const QString file = QFileInfo(step.outFile).fileName();
    return file.isEmpty() ? QStringLiteral("TRACK") + QString::number(step.track + 1) : file;
}

RipJobLog::RipJobLog(const QString& folder, int drive, const QString& programFolder)
    : drive_(drive)
    , programFolder_(programFolder)
    , log_(folder)
    , disc_(describeDisc(drive))
    , started_(QDateTime::currentDateTime())
{
}

TrackAudit RipJobLog::startTrack(int track)
{
    if (!begun_) {
        begun_ = true;
        log_.begin(disc_, started_);
        noteFailure();
    }
    return freshAudit(track);
}

TrackAudit RipJobLog::freshAudit(int track) const
{
    return auditFor(disc_, track, bass::BASS_CD_GetTrackLength(bass::DWORD(drive_), bass::DWORD(track)));
}

void RipJobLog::setReadOffset(int samples, const QString& source)
{
    disc_.readOffset = samples;
    disc_.readOffsetSource = source;
}

QString RipJobLog::summary() const
{
    return accuraterip::summaryLine(accurate_, tracks_);
}

void RipJobLog::finishTrack(const TrackStep& step, const TrackResult& result, const TrackAudit& audit)
{
    RipLogTrack entry;
    entry.number = discTrackNumber(disc_, step.track);
    entry.file = trackFileName(step);
    entry.outcome = result.completed ? TrackOutcome::Ripped
        : result.cancelled           ? TrackOutcome::Cancelled
                                     : TrackOutcome::Failed;
    entry.reason = result.reason.isEmpty() ? QStringLiteral("the track could not be ripped") : result.reason;
    log_.addTrack(entry, audit);
    ++tracks_;
    if (audit.verdict && audit.verdict->kind == accuraterip::TrackVerdict::Kind::Accurate)
        ++accurate_;
    noteFailure();
}

void RipJobLog::finish(bool stopped, bool databaseChecked)
{
    if (!begun_)
        return; // no track was started: no log
    log_.end(stopped, databaseChecked ? summary() : QString());
    noteFailure();
}

void RipJobLog::noteFailure()
{
    if (!log_.failed() || failureNoted_)
        return;
    failureNoted_ = true;
    QString line = QStringLiteral("The rip log could not be written: ") + log_.path();
    if (!log_.problem().isEmpty())
        line += QStringLiteral(" (") + log_.problem() + QLatin1Char(')');
    appendErrorLogText(programFolder_, line);
}

} // namespace rip
