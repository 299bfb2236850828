#include "rip/Checksums.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace rip {
namespace {

inline std::uint32_t sampleAt(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

} // namespace

TrackChecksums::TrackChecksums(std::uint64_t trackBytes, bool firstTrack, bool lastTrack)
{
    const std::uint64_t samples = trackBytes / 4;
    firstCounted_ = firstTrack ? kFirstTrackSkippedSamples + 1 : 1;
    lastCounted_ = !lastTrack ? samples : samples > kLastTrackSkippedSamples ? samples - kLastTrackSkippedSamples : 0;
}

void TrackChecksums::addSamples(const unsigned char* bytes, std::size_t count)
{
    // Only positions in [firstCounted_, lastCounted_] count: the part of this run inside it is
    // summed in a loop without tests (positions are below 2^32 on any CD, so a product fits 64 bits).
    const std::uint64_t firstPosition = position_ + 1;
    position_ += count;
    const std::uint64_t from = std::max(firstPosition, firstCounted_);
    const std::uint64_t to = std::min(position_, lastCounted_);
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    for (std::uint64_t position = from; position <= to; ++position) {
        const std::uint64_t product = std::uint64_t(sampleAt(bytes + (position - firstPosition) * 4)) * position;
        low += std::uint32_t(product);
        high += std::uint32_t(product >> 32);
    }
    v1_ += low;
    v2_ += low + high;
}

void TrackChecksums::feed(const void* data, std::size_t bytes)
{
    const auto* in = static_cast<const unsigned char*>(data);
    bytes_ += bytes;
    for (std::size_t done = 0; done < bytes;) {
        const auto n = uInt(std::min<std::size_t>(bytes - done, UINT_MAX));
        crc_ = std::uint32_t(::crc32(crc_, in + done, n));
        done += n;
    }
    for (std::size_t at = 0; keepSectors_ && at < bytes;) {
        const std::size_t n = std::min(bytes - at, kSectorBytes - sectorFill_);
        sectorCrc_ = std::uint32_t(::crc32(sectorCrc_, in + at, uInt(n)));
        sectorFill_ += n;
        at += n;
        if (sectorFill_ == kSectorBytes) {
            sectorCrcs_.push_back(sectorCrc_);
            sectorCrc_ = 0;
            sectorFill_ = 0;
        }
    }
    std::size_t at = 0;
    if (partialBytes_ > 0) {
        while (partialBytes_ < 4 && at < bytes)
            partial_[partialBytes_++] = in[at++];
        if (partialBytes_ < 4)
            return;
        addSamples(partial_, 1);
        partialBytes_ = 0;
    }
    const std::size_t whole = (bytes - at) / 4;
    addSamples(in + at, whole);
    at += whole * 4;
    while (at < bytes)
        partial_[partialBytes_++] = in[at++];
}

std::vector<std::uint32_t> TrackChecksums::sectorCrcs() const
{
    std::vector<std::uint32_t> crcs = sectorCrcs_;
    if (sectorFill_ > 0)
        crcs.push_back(sectorCrc_);
    return crcs;
}

} // namespace rip
