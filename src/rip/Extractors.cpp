#include "rip/Extractors.h"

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
    switch (step.extractor) {
    case Extractor::Wav: return ExtractAudioTrackToWav(track, plan);
    case Extractor::Wma: return ExtractAudioTrackToWMA(track, plan);
    case Extractor::Flac:
    case Extractor::CommandLine: {
        const TrackResult result = step.extractor == Extractor::Flac
            ? ExtractAudioTrackToFlac(track, plan)
            : Converter(QString::number(track), step.encoderKey, step.bitrate, step.outFile, true);
        if (result.completed)
            tagFile(step.outFile, plan, track);
        return result;
    }
    case Extractor::None: break;
    }
    return {};
}

void Extractors::tagFile(const QString& file, const RipPlan& plan, int track)
{
    // The file is whole without its tags: a failure is logged, and the track counts as ripped.
    if (const auto failure = platform::writeTags(file, fileTagsFor(plan.tags, track)))
        appendTagErrorLog(programFolder_, file, *failure);
}

} // namespace rip
