/*
 * Drives one track from a new decoding stream into a sink. run() sets up the drive and the stream,
 * read() moves the blocks until an End value says why it stopped, and run() turns that value into
 * finish() or abandon() before asking for the result. Scoped objects undo the setup, so their
 * order of declaration matters. The stream handle and the Stop flag live in the shared state,
 * where code run by the pumped events can reach them.
 */
#include "rip/TrackPump.h"

#include "platform/audio/modBass.h"
#include "rip/Owners.h"

#include <QCoreApplication>
#include <vector>

namespace rip {
namespace {

// Releases the track's stream through its sink when it goes.
class StreamRelease {
public:
    StreamRelease(TrackSink& sink, bass::HSTREAM stream)
        : sink_(sink)
        , stream_(stream)
    {
    }
    ~StreamRelease() { sink_.release(stream_); }
    StreamRelease(const StreamRelease&) = delete;
    StreamRelease& operator=(const StreamRelease&) = delete;

private:
    TrackSink& sink_;
    bass::HSTREAM stream_;
};

} // namespace

void TrackSink::release(bass::HSTREAM stream)
{
    StreamTraits::release(stream);
}

TrackPump::TrackPump(shared::AppState& state, DisableWindow disableWindow)
    : state_(state)
    , disableWindow_(std::move(disableWindow))
{
}

TrackResult TrackPump::run(int track, TrackSink& sink, TrackAudit* audit, ReadPass pass)
{
    const TrackSink::Shape shape = sink.shape();
    DoorLock door;
    if (shape.holdsDrive)
        door = lockDoor(state_.DriveIndex);
    sink.beforeStream();
    const bass::DWORD flags = bass::kStreamDecodeAutoFree | (pass == ReadPass::Fast ? bass::kStreamFastRead : 0);
    state_.PlaybackChannel = bass::BASS_CD_StreamCreate(bass::DWORD(state_.DriveIndex), bass::DWORD(track), flags);
    // A local copy, so the release and the report below concern this track's stream even if the
    // shared field changes while events run.
    const bass::HSTREAM stream = state_.PlaybackChannel;

    TrackResult result;
    if (stream == 0) {
        result = sink.noStream();
    } else {
        {
            // Locals go in reverse order: waits first, then the stream is released, then the
            // window is enabled. The door lock lasts until run() returns, so it still holds during
            // result().
            const std::shared_ptr<void> disabled = shape.holdsDrive && disableWindow_ ? disableWindow_() : nullptr;
            const StreamRelease release(sink, stream);
            // A sink that fails to open gets neither finish() nor abandon(), but its stream is
            // released and its result still asked for.
            if (sink.open(stream)) {
                const CancelDuringReads waits(state_); // stops the stream on Stop while a read waits
                std::optional<RoutineError> readError;
                const End end = read(stream, track, sink, audit, waits, readError);
                if (end == End::ReadFailed || end == End::SinkFailed)
                    sink.abandon(readError ? &*readError : nullptr, waits);
                else
                    sink.finish(end != End::Read, waits);
            }
        }
        result = sink.result();
    }
    state_.CancelRequested = false; // the Stop was for this track

    checksums_.finish(); // the audit's checksums are whole from here on
    // The library keeps the report of a freed stream.
    bass::ReadReport report;
    if (audit && stream != 0 && bass::BASS_ChannelGetReadReport(stream, &report))
        audit->report = report;
    return result;
}

TrackPump::End TrackPump::read(bass::HSTREAM stream, int track, TrackSink& sink, TrackAudit* audit,
                               const CancelDuringReads& waits, std::optional<RoutineError>& readError)
{
    const bass::DWORD blockBytes = sink.shape().blockBytes;
    std::vector<char> buffer(blockBytes);
    while (bass::BASS_ChannelIsActive(stream) != bass::kActiveStopped) {
        const int delivered = bass::BASS_ChannelGetData(stream, buffer.data(), blockBytes);
        // Tested before the failure below, because a stream stopped by Stop also delivers nothing
        // and would otherwise be reported as a read error.
        if (delivered <= 0 && waits.stoppedStream())
            return End::StoppedInWait;
        if (delivered <= 0) {
            readError = libraryReadError(stream, state_.DriveIndex, track);
            return End::ReadFailed;
        }
        if (!sink.write(buffer.data(), delivered))
            return End::SinkFailed;
        // The block goes to the checksum thread; the buffer comes back as a free one.
        if (audit)
            checksums_.feed(audit->checksums, buffer, std::size_t(delivered));
        QCoreApplication::processEvents();
        // Looked at after the events, where Stop is pressed; the block just read has already
        // reached the sink.
        if (state_.CancelRequested)
            return End::Cancelled;
    }
    return End::Read;
}

} // namespace rip
