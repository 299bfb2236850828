#include "rip/Extractors.h"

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
    case Extractor::Flac: return ExtractAudioTrackToFlac(track, plan);
    case Extractor::CommandLine:
        return Converter(QString::number(track), step.encoderKey, step.bitrate, step.outFile, true);
    case Extractor::None: break;
    }
    return {};
}

} // namespace rip
