#pragma once
// The sinks of the four output kinds (TrackPump.h), each made for one track from its step:
//  - WAV: the blocks go to the file behind a 44-byte header whose sizes are filled in at the end;
//  - FLAC: libFLAC's encoder in this process;
//  - WMA: the library's WMA encoder, with the step's tags;
//  - command line: lame or oggenc, fed by the library from each read of the stream;
//  - test: nothing, for a read that is only summed.
// What each leaves on Stop and on failure is described beside its sink. User-interface thread.

#include "rip/RipPlan.h"
#include "rip/TrackPump.h"
#include "shared/AppState.h"

#include <QString>
#include <memory>
#include <optional>

namespace rip {

std::unique_ptr<TrackSink> makeWavSink(const TrackStep& step);
std::unique_ptr<TrackSink> makeFlacSink(const TrackStep& step);
std::unique_ptr<TrackSink> makeWmaSink(const TrackStep& step);
// `state.PlaybackChannel` is stopped and the library restarted before the track's stream is made
// (`window` is handed to BASS_Init); a failure is a line of Errors.log in `programFolder`.
std::unique_ptr<TrackSink> makeCommandLineSink(const TrackStep& step, shared::AppState& state, void* window,
                                               const QString& programFolder);

// A sink that keeps nothing: the track is only read (and summed by the pump). It shows no box; a
// failure is only its result's reason.
std::unique_ptr<TrackSink> makeTestSink();

// What the WAV and FLAC sinks do when the track's stream cannot be created: the plain box.
TrackResult showNoStreamBox();
// The result of a track whose stream was open: completed unless `cancelled`; with `failure`,
// failed, after the routine-error box of `routine`.
TrackResult endedTrack(const std::optional<RoutineError>& failure, const QString& routine, bool cancelled);

} // namespace rip
