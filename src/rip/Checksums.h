#pragma once
// The checksums the rip log gives for each track, computed from the track's PCM as the extractor
// reads it: CRC32 of the audio bytes and the AccurateRip v1 and v2 checksums. Fed block by block,
// blocks of any byte length (a sample may straddle two blocks). Pure; one thread at a time.
//
// AccurateRip: a sample is one stereo frame as a 32-bit little-endian word (left in the low half),
// positions counted from 1; v1 sums sample * position, v2 sums the high and the low 32-bit halves
// of that 64-bit product, both modulo 2^32. The disc's first track leaves out its first 2,939
// samples and the disc's last track its last 2,940 (a one-track disc both), where a drive's read
// offset makes the edges of the disc unreliable.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rip {

class TrackChecksums {
public:
    static constexpr std::size_t kSectorBytes = 2352;
    static constexpr std::uint64_t kFirstTrackSkippedSamples = 2939;
    static constexpr std::uint64_t kLastTrackSkippedSamples = 2940;

    TrackChecksums() = default;
    // `trackBytes`: the whole track's length in bytes (its last samples are known only from it).
    TrackChecksums(std::uint64_t trackBytes, bool firstTrack, bool lastTrack);

    void feed(const void* data, std::size_t bytes);

    // From now on, also the CRC32 of each sector (2,352 bytes) fed (test & copy finds where two
    // reads differ by them). Call before the first feed.
    void keepSectorCrcs() { keepSectors_ = true; }
    // The CRC32 of each sector fed, a last part sector included; empty unless kept.
    std::vector<std::uint32_t> sectorCrcs() const;

    std::uint64_t bytesFed() const { return bytes_; }
    std::uint32_t crc32() const { return crc_; }
    std::uint32_t accurateRipV1() const { return v1_; }
    std::uint32_t accurateRipV2() const { return v2_; }

private:
    // Adds `count` whole samples starting at `bytes` to the AccurateRip sums.
    void addSamples(const unsigned char* bytes, std::size_t count);

    std::uint64_t firstCounted_ = 1; // positions [firstCounted_, lastCounted_] count
    std::uint64_t lastCounted_ = 0;
    std::uint64_t position_ = 0; // samples seen so far
    std::uint64_t bytes_ = 0;
    std::uint32_t crc_ = 0;
    std::uint32_t v1_ = 0;
    std::uint32_t v2_ = 0;
    unsigned char partial_[4] = {}; // bytes of a sample cut by the end of a block
    std::size_t partialBytes_ = 0;
    bool keepSectors_ = false;
    std::vector<std::uint32_t> sectorCrcs_; // of the whole sectors fed
    std::uint32_t sectorCrc_ = 0; // of the part of the next sector fed so far
    std::size_t sectorFill_ = 0;
};

} // namespace rip
