/*
 * Picks the sink for a step's format and feeds it through one shared pump, so that extracting and
 * test reading differ in little more than sink, audit and pass. extract adds tags once run has
 * returned.
 */
#include "rip/Extractors.h"

#include "platform/tags/TagWriter.h"
#include "rip/ErrorLog.h"
#include "rip/Sinks.h"

namespace rip {

Extractors::Extractors(shared::AppState& state, TrackPump::DisableWindow disableWindow, void* window,
                       const QString& programFolder)
    : state_(state)
    , window_(window)
    , programFolder_(programFolder)
    , pump_(state, std::move(disableWindow))
{
}

TrackResult Extractors::extract(const TrackStep& step, TrackAudit& audit, ReadPass pass)
{
    const TrackResult result = run(step, &audit, pass);
    // WAV and WMA steps get no tags from here.
    const bool encoded = step.extractor == Extractor::Flac || step.extractor == Extractor::CommandLine;
    // The file is whole without its tags: a failure is logged, and the track counts as ripped.
    if (result.completed && encoded) {
        // The sink was destroyed when run returned, so the tag writer comes to the file after it.
        if (const auto failure = platform::writeTags(step.outFile, step.tags))
            appendTagErrorLog(programFolder_, step.outFile, *failure);
    }
    return result;
}

TrackResult Extractors::testRead(int track, TrackAudit& audit)
{
    const std::unique_ptr<TrackSink> sink = makeTestSink();
    return pump_.run(track, *sink, &audit);
}

TrackResult Extractors::run(const TrackStep& step, TrackAudit* audit, ReadPass pass)
{
    std::unique_ptr<TrackSink> sink;
    switch (step.extractor) {
    case Extractor::Wav: sink = makeWavSink(step); break;
    case Extractor::Wma: sink = makeWmaSink(step); break;
    case Extractor::Flac: sink = makeFlacSink(step); break;
    case Extractor::CommandLine: sink = makeCommandLineSink(step, state_, window_, programFolder_); break;
    // Without a sink the pump is not started, and the caller gets a default result.
    case Extractor::None: return {};
    }
    // `audit` is null when the call comes from extractFile.
    return pump_.run(step.track, *sink, audit, pass);
}

} // namespace rip
