#include "rip/Checksums.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace rip {
namespace {

std::uint32_t sampleAt(const unsigned char* bytes)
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

void TrackChecksums::addSample(std::uint32_t sample)
{
    ++position_;
    if (position_ < firstCounted_ || position_ > lastCounted_)
        return;
    const std::uint64_t product = std::uint64_t(sample) * position_;
    v1_ += std::uint32_t(product);
    v2_ += std::uint32_t(product) + std::uint32_t(product >> 32);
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
    std::size_t at = 0;
    if (partialBytes_ > 0) {
        while (partialBytes_ < 4 && at < bytes)
            partial_[partialBytes_++] = in[at++];
        if (partialBytes_ < 4)
            return;
        addSample(sampleAt(partial_));
        partialBytes_ = 0;
    }
    for (; at + 4 <= bytes; at += 4)
        addSample(sampleAt(in + at));
    while (at < bytes)
        partial_[partialBytes_++] = in[at++];
}

} // namespace rip
