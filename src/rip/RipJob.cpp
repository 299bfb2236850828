#include "rip/RipJob.h"

#include "errors/ErrorMessages.h"
#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "rip/RipJobLog.h"
#include "rip/RipNaming.h"
#include "rip/TrackProof.h"

namespace rip {

RipJob::RipJob(shared::AppState& state, Extractors& extractors, RipPlan plan, void* owner, const QString& programFolder,
               ProofServices proofServices)
    : state_(state)
    , extractors_(extractors)
    , plan_(std::move(plan))
    , owner_(owner)
    , programFolder_(programFolder)
    , proofServices_(std::move(proofServices))
{
}

void RipJob::run(const RipJobView& view)
{
    // A tray the user locked stays shut after the job (the reads lock and unlock it on their own).
    trayLockedAtStart_ = bass::BASS_CD_DoorIsLocked(bass::DWORD(state_.DriveIndex)) != 0;
    const bool wmaWithoutRate = plan_.format == RipFormat::Wma && plan_.wmaBitrate <= 0;
    if (wmaWithoutRate)
        errors::ShowErrorCode(QStringLiteral("Error: Can't find a codec"), bass::BASS_ErrorGetCode());

    // Files land only in the folder the window names: one that is not there (or is a file) or
    // cannot be written ends the job before any track is read, without a completion box.
    if (!wmaWithoutRate && !isWritableFolder(plan_.folder)) {
        QString shown = plan_.folder;
        shown.replace(QChar(0), QStringLiteral("\\0"));
        errors::ShowRoutineError(errors::kMainModuleName, QStringLiteral("RunRipJob"), 76,
                                 QStringLiteral("Path not found: \"") + shown + QStringLiteral("\""));
    } else {
        const Ripped ripped = wmaWithoutRate ? Ripped{} : ripRows(view);
        // The encoder pipeline leaves sound output released; playing works at once again.
        bass::BASS_Init(1, 44100, 0, owner_, nullptr);
        report(ripped, view.stopConfirmed());
    }
    // A Stop confirmed before any track ran (during the one-second wait, or while no checked track
    // was left) was seen by no track: the job ends here, and so does the request.
    state_.CancelRequested = false;
}

RipJob::Ripped RipJob::ripRows(const RipJobView& view)
{
    Ripped ripped;
    const int rows = view.rowCount();
    // The job's section of "Rip log.txt" in the output folder.
    RipJobLog ripLog(plan_.folder, state_.DriveIndex, programFolder_);
    // Learnt before the first track: the database's word on the disc and the drive's correction.
    std::optional<DiscProof> proof;
    std::optional<TrackProof> tracks;
    for (int index = 0; index < rows && !view.stopConfirmed(); ++index) {
        // The poll empties the list when the door is opened during the job.
        const std::optional<RipJobView::Row> row = view.row(index);
        if (!row)
            break;
        if (!row->checked)
            continue;
        if (!proof) {
            proof = proveDisc(state_, ripLog.disc(), plan_.onlineLookups, proofServices_, view.showActivity);
            if (view.stopConfirmed())
                break;
            ripLog.setReadOffset(proof->readOffset, proof->readOffsetSource);
            tracks.emplace(state_, extractors_, *proof, plan_.testAndCopy,
                           [&ripLog](int track) { return ripLog.freshAudit(track); });
        }
        view.showTrack(row->track);
        const TrackStep step = stepFor(plan_, row->track);
        TrackAudit audit = ripLog.startTrack(row->track);
        const TrackResult result = tracks->rip(step, audit);
        ripLog.finishTrack(step, result, audit);
        if (result.completed)
            ++ripped.tracks;
        else if (result.cancelled)
            ++ripped.stopped;
        else
            ++ripped.failed;
        if (!result.errorLog.isEmpty())
            ripped.errorLog = result.errorLog;
    }
    const bool checked = proof && proof->checked();
    ripLog.finish(view.stopConfirmed(), checked);
    if (checked)
        ripped.summary = ripLog.summary();
    if (ripLog.written())
        ripped.logPath = ripLog.path();
    return ripped;
}

void RipJob::report(const Ripped& ripped, bool stopped)
{
    // The designed sentence stays as it is; what else happened follows on lines of its own.
    QString text = QString::number(ripped.tracks) + QStringLiteral(" Tracks have been Ripped to ") + plan_.folder;
    const auto tracks = [](int count) {
        return count == 1 ? QStringLiteral("1 track") : QString::number(count) + QStringLiteral(" tracks");
    };
    if (ripped.failed > 0)
        text += QStringLiteral("\r\n") + tracks(ripped.failed) + QStringLiteral(" failed");
    if (ripped.stopped > 0)
        text += QStringLiteral("\r\n") + tracks(ripped.stopped) + QStringLiteral(" stopped");
    if (!ripped.errorLog.isEmpty())
        text += QStringLiteral("\r\nSome tracks could not be encoded; the reasons are in ") + ripped.errorLog;
    if (!ripped.summary.isEmpty())
        text += QStringLiteral("\r\n") + ripped.summary;
    const QString title = QStringLiteral("Ripping Completed");

    // The tray opens before the box shows; a locked tray stays shut.
    if (plan_.ejectAfterRipping && !stopped && ripped.tracks > 0 && !trayLockedAtStart_)
        bass::BASS_CD_Door(bass::DWORD(state_.DriveIndex), bass::kDoorOpen);
    if (ending_.notify)
        ending_.notify(title, text);

    QStringList buttons{kOpenFolderButton};
    if (!ripped.logPath.isEmpty())
        buttons.append(kOpenLogButton);
    const QString pressed = platform::showMessageBoxWithButtons(
        {{text, title, platform::MessageIcon::Information, platform::MessageButtons::Ok}, buttons});
    if (!ending_.open)
        return;
    if (pressed == kOpenFolderButton)
        ending_.open(plan_.folder);
    else if (pressed == kOpenLogButton)
        ending_.open(ripped.logPath);
}

} // namespace rip
