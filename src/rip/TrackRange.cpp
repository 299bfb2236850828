/*
 * Reads a byte range of a track into memory and sums it sector by sector. readTrackBytes() gives
 * the whole range or nothing, so a caller cannot mistake a short read for the data. sectorCrcsOf()
 * turns such a range into CRCs that can be set against those kept during a full read.
 */
#include "rip/TrackRange.h"

#include "platform/audio/modBass.h"
#include "rip/CancelDuringReads.h"
#include "rip/Checksums.h"

#include <QCoreApplication>

#include <algorithm>

namespace rip {
namespace {

constexpr std::size_t kBlockBytes = 20000;

// Frees the stream when it goes (an auto-free stream the library freed at its end fails harmlessly).
class StreamOwner {
public:
    explicit StreamOwner(bass::HSTREAM stream)
        : stream_(stream)
    {
    }
    ~StreamOwner()
    {
        if (stream_ != 0)
            bass::BASS_StreamFree(stream_);
    }
    StreamOwner(const StreamOwner&) = delete;
    StreamOwner& operator=(const StreamOwner&) = delete;
    bass::HSTREAM get() const { return stream_; }

private:
    bass::HSTREAM stream_;
};

} // namespace

std::optional<std::vector<unsigned char>> readTrackBytes(shared::AppState& state, int track, std::uint64_t from,
                                                         std::size_t bytes, ReadPass pass)
{
    if (state.CancelRequested)
        return std::nullopt;
    const bass::DWORD flags = bass::kStreamDecodeAutoFree | (pass == ReadPass::Fast ? bass::kStreamFastRead : 0);
    const StreamOwner stream(bass::BASS_CD_StreamCreate(bass::DWORD(state.DriveIndex), bass::DWORD(track), flags));
    if (stream.get() == 0)
        return std::nullopt;
    state.PlaybackChannel = stream.get();
    // Declared after the stream's owner, so it goes before the stream is freed.
    const CancelDuringReads waits(state);
    if (from > 0 && !bass::BASS_ChannelSetPosition(stream.get(), from))
        return std::nullopt;
    std::vector<unsigned char> out(bytes);
    std::size_t got = 0;
    while (got < bytes) {
        // The last request is cut to what is missing, so out is not overrun: with full reads,
        // 47,040 bytes are asked for as 20,000, 20,000 and 7,040.
        const auto wanted = bass::DWORD(std::min(bytes - got, kBlockBytes));
        const int delivered = bass::BASS_ChannelGetData(stream.get(), out.data() + got, wanted);
        if (delivered <= 0)
            return std::nullopt;
        got += std::size_t(delivered);
        QCoreApplication::processEvents();
        if (state.CancelRequested)
            return std::nullopt;
    }
    return out;
}

std::vector<std::uint32_t> sectorCrcsOf(const std::vector<unsigned char>& bytes)
{
    TrackChecksums sums;
    // Sectors are counted from the first byte given, so the range must start on a sector boundary
    // of the track for its CRCs to be comparable.
    sums.keepSectorCrcs();
    sums.feed(bytes.data(), bytes.size());
    return sums.sectorCrcs();
}

} // namespace rip
