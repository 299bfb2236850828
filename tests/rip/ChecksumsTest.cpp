// The track checksums against a computation of their own, written differently: a bitwise CRC32
// and a per-sample AccurateRip loop over the whole track, on generated audio fed in blocks cut at
// odd byte boundaries (samples straddle blocks), for tracks at every place on a disc.
#include "rip/Checksums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The reflected CRC-32 (polynomial 0xEDB88320), one bit at a time.
std::uint32_t bitwiseCrc32(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

struct Expected {
    std::uint32_t v1 = 0;
    std::uint32_t v2 = 0;
};

// AccurateRip over the whole track at once: sample i (from 1) counts when it lies past the first
// track's skipped start and before the last track's skipped end.
Expected wholeTrackAccurateRip(const std::vector<std::uint8_t>& bytes, bool first, bool last)
{
    const std::size_t samples = bytes.size() / 4;
    std::uint64_t v1 = 0;
    std::uint64_t v2 = 0;
    for (std::size_t i = 1; i <= samples; ++i) {
        if (first && i < 2940)
            continue;
        if (last && i + 2940 > samples)
            continue;
        const std::uint8_t* s = &bytes[(i - 1) * 4];
        const std::uint64_t sample = s[0] + s[1] * 0x100ull + s[2] * 0x10000ull + s[3] * 0x1000000ull;
        const std::uint64_t product = sample * i;
        v1 = (v1 + product) % 0x100000000ull;
        v2 = (v2 + (product % 0x100000000ull) + (product / 0x100000000ull)) % 0x100000000ull;
    }
    return {std::uint32_t(v1), std::uint32_t(v2)};
}

// Deterministic audio of `samples` stereo frames: a loud pseudo-random signal, so that high
// samples make the 64-bit products overflow 32 bits.
std::vector<std::uint8_t> generatedAudio(std::size_t samples, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(samples * 4);
    std::uint32_t state = seed;
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = std::uint8_t(state >> 24);
    }
    return bytes;
}

struct PlaceCase {
    const char* name;
    bool first;
    bool last;
};

class TrackChecksumsTest : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(TrackChecksumsTest, MatchAWholeTrackComputationWhateverTheBlocks)
{
    // 5 sectors and a bit: more than both skipped edges together, not a whole number of sectors.
    const std::vector<std::uint8_t> audio = generatedAudio(588 * 11 + 7, 14);
    const Expected expected = wholeTrackAccurateRip(audio, GetParam().first, GetParam().last);
    const std::uint32_t expectedCrc = bitwiseCrc32(audio);

    const std::vector<std::vector<std::size_t>> blockings = {
        {audio.size()}, // one block
        {1, 3, 5, 7, 4093, 2, 20000}, // odd cuts, repeated until the end
        {20000}, // the WAV extractor's reads
        {6, 1, 1, 1}, // single bytes inside samples
    };
    for (const auto& sizes : blockings) {
        rip::TrackChecksums sums(audio.size(), GetParam().first, GetParam().last);
        std::size_t at = 0;
        for (std::size_t i = 0; at < audio.size(); ++i) {
            const std::size_t n = std::min(sizes[i % sizes.size()], audio.size() - at);
            sums.feed(audio.data() + at, n);
            at += n;
        }
        const std::string blocks = "blocks of " + std::to_string(sizes.front()) + "...";
        EXPECT_EQ(sums.bytesFed(), audio.size()) << blocks;
        EXPECT_EQ(sums.crc32(), expectedCrc) << blocks;
        EXPECT_EQ(sums.accurateRipV1(), expected.v1) << blocks;
        EXPECT_EQ(sums.accurateRipV2(), expected.v2) << blocks;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, TrackChecksumsTest,
                         ::testing::Values(PlaceCase{"First", true, false}, PlaceCase{"Middle", false, false},
                                           PlaceCase{"Last", false, true}, PlaceCase{"Only", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackChecksumsFixedValuesTest, CrcOfTheStandardCheckTextAndAccurateRipOfKnownSamples)
{
    // CRC-32's published check value.
    rip::TrackChecksums text(9, false, false);
    text.feed("123456789", 9);
    EXPECT_EQ(text.crc32(), 0xCBF43926u);

    // Three samples 0xFFFFFFFF, 2, 0x80000000 at positions 1..3 of a middle track:
    // v1 = 0xFFFFFFFF + 4 + 0x180000000 (mod 2^32) = 0x80000003;
    // v2 = (0xFFFFFFFF + 0) + (4 + 0) + (0x80000000 + 1) (mod 2^32) = 0x80000004.
    const std::uint8_t samples[] = {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0x80};
    rip::TrackChecksums sums(sizeof samples, false, false);
    sums.feed(samples, sizeof samples);
    EXPECT_EQ(sums.accurateRipV1(), 0x80000003u);
    EXPECT_EQ(sums.accurateRipV2(), 0x80000004u);

    // A first track this short lies wholly in its skipped start: nothing counts.
    rip::TrackChecksums skipped(sizeof samples, true, false);
    skipped.feed(samples, sizeof samples);
    EXPECT_EQ(skipped.accurateRipV1(), 0u);
    EXPECT_EQ(skipped.accurateRipV2(), 0u);
}

} // namespace
