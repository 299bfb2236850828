#pragma once
// TrackPump: the one read loop of a rip. It reads one disc track's decoding stream block by block
// and hands each block to a TrackSink (a WAV file, libFLAC, the WMA encoder or a command-line
// encoder), feeds the track's checksums, pumps events after each block (the Stop button and the
// status poll run there), honours Stop and clears state.CancelRequested once the track is done.
// The stream is state.PlaybackChannel while it is read, so the status poll shows its progress.
//
// One track, in order: the door is locked (sinks that hold the drive), the sink prepares, the stream
// is created, the sink opens its file, blocks are read until the stream ends, Stop or a failure,
// the sink finishes (or abandons) its file while the stream is still open, the stream is released,
// and the sink gives the track's result (showing its box, if any). User-interface thread; a track
// runs inside events pumped by the caller, and pumps events itself.

#include "platform/audio/AudioTypes.h"
#include "rip/CancelDuringReads.h"
#include "rip/ChecksumWorker.h"
#include "rip/FileErrors.h"
#include "rip/RipLog.h"
#include "rip/TrackResult.h"
#include "shared/AppState.h"

#include <functional>
#include <memory>
#include <optional>

namespace rip {

// Where one track's blocks go. A sink is made for one track and used once.
class TrackSink {
public:
    struct Shape {
        bass::DWORD blockBytes; // the most one read asks for
        // The door is locked and the window disabled while the track is read.
        bool holdsDrive;
    };

    virtual ~TrackSink() = default;
    virtual Shape shape() const = 0;
    // Before the track's stream is created; state.PlaybackChannel still holds the previous stream.
    virtual void beforeStream() { }
    // The track's stream could not be created (call it right after the attempt): the track's
    // result, the sink's box shown.
    virtual TrackResult noStream() = 0;
    // The stream is open: makes the file. False when the track fails before any read.
    virtual bool open(bass::HSTREAM stream) = 0;
    // One block of `bytes` (at least 1) read from the stream, in order. False: the sink failed and
    // nothing more is read.
    virtual bool write(const char* data, int bytes) = 0;
    // The stream was read to its end or, with `cancelled`, cut short by Stop; it is still open.
    // Completes the file. `waits` tells whether Stop stopped the stream while a read waited.
    virtual void finish(bool cancelled, const CancelDuringReads& waits) = 0;
    // A read failed (`readError`: where and why) or the sink refused a block (`readError` null);
    // the stream is still open. Leaves what the format leaves of a failed track.
    virtual void abandon(const RoutineError* readError, const CancelDuringReads& waits) = 0;
    // Gives the stream back once the track is done (stopped and freed unless the sink says otherwise).
    virtual void release(bass::HSTREAM stream);
    // After the stream is released: the track's result, the sink's box shown.
    virtual TrackResult result() = 0;
};

// How a track's stream reads the drive: Secure, with paranoia's verification (every rip as
// designed), or Fast, one pass without it, whose result is kept only where its checksums prove it.
enum class ReadPass { Secure, Fast };

class TrackPump {
public:
    // What is disabled while a track that holds the drive is read: the returned value enables it
    // again when it goes.
    using DisableWindow = std::function<std::shared_ptr<void>()>;

    // `state` is borrowed.
    TrackPump(shared::AppState& state, DisableWindow disableWindow);

    // Runs disc track `track` (0-based) of state.DriveIndex into `sink`. With `audit`, each block
    // read is summed into its checksums and it gets the stream's read report. state.CancelRequested
    // is false afterwards.
    TrackResult run(int track, TrackSink& sink, TrackAudit* audit, ReadPass pass = ReadPass::Secure);

private:
    enum class End { Read, Cancelled, StoppedInWait, ReadFailed, SinkFailed };
    End read(bass::HSTREAM stream, int track, TrackSink& sink, TrackAudit* audit, const CancelDuringReads& waits,
             std::optional<RoutineError>& readError);

    shared::AppState& state_;
    DisableWindow disableWindow_;
    ChecksumWorker checksums_; // sums the checksums beside the pump
};

} // namespace rip
