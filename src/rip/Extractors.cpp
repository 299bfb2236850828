#include "rip/Extractors.h"

#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/tags/TagWriter.h"
#include "rip/ErrorLog.h"

namespace rip {

Extractors::Extractors(shared::AppState& state, QWidget& window, const QString& programFolder)
    : state_(state)
    , window_(window)
    , programFolder_(programFolder)
{
}

TrackResult Extractors::extract(int track, const RipPlan& plan)
{
    const TrackStep step = stepFor(plan, track);
    TrackResult result;
    switch (step.extractor) {
    case Extractor::Wav: result = ExtractAudioTrackToWav(track, plan); break;
    case Extractor::Wma: result = ExtractAudioTrackToWMA(track, plan); break;
    case Extractor::Flac: result = ExtractAudioTrackToFlac(track, plan); break;
    case Extractor::CommandLine:
        result = Converter(QString::number(track), step.encoderKey, step.bitrate, step.outFile, true);
        break;
    case Extractor::None: break;
    }
    checksumWorker_.finish(); // the audit's checksums are whole from here on
    const bool encoded = step.extractor == Extractor::Flac || step.extractor == Extractor::CommandLine;
    if (result.completed && encoded)
        tagFile(step.outFile, plan, track);
    // Each extractor puts its stream's handle (0 when none could be created) in
    // state.PlaybackChannel and leaves it there; the library keeps the report of a freed stream.
    bass::ReadReport report;
    if (audit_ && step.extractor != Extractor::None && state_.PlaybackChannel != 0
        && bass::BASS_ChannelGetReadReport(state_.PlaybackChannel, &report))
        audit_->report = report;
    return result;
}

bool Extractors::openDecodingStream(int track)
{
    state_.PlaybackChannel =
        bass::BASS_CD_StreamCreate(bass::DWORD(state_.DriveIndex), bass::DWORD(track), bass::kStreamDecodeAutoFree);
    if (state_.PlaybackChannel != 0)
        return true;
    platform::showMessageBox(
        {kNoStreamText, platform::kApplicationTitle, platform::MessageIcon::None, platform::MessageButtons::Ok});
    return false;
}

void Extractors::tagFile(const QString& file, const RipPlan& plan, int track)
{
    // The file is whole without its tags: a failure is logged, and the track counts as ripped.
    if (const auto failure = platform::writeTags(file, fileTagsFor(plan.tags, track)))
        appendTagErrorLog(programFolder_, file, *failure);
}

} // namespace rip
