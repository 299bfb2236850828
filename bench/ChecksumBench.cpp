// The cost of the rip log's checksums (CRC32, AccurateRip v1 and v2) over 74 minutes of audio, fed
// as the WAV extractor feeds them: 20,000-byte blocks. Compare with the WAV rip of the same length
// (tamberlyn-rip-bench) to see what they add to a rip.
//
// Usage: tamberlyn-checksum-bench [minutes] (default 74)

#include "rip/Checksums.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char** argv)
{
    const std::size_t minutes = argc > 1 ? std::size_t(std::atoi(argv[1])) : 74;
    const std::size_t bytes = minutes * 60 * 44100 * 4;
    std::vector<unsigned char> pcm(bytes);
    std::mt19937 random(7);
    for (auto& byte : pcm)
        byte = static_cast<unsigned char>(random());

    constexpr std::size_t kBlock = 20000;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        rip::TrackChecksums checksums(bytes, true, true);
        for (std::size_t at = 0; at < bytes; at += kBlock)
            checksums.feed(pcm.data() + at, std::min(kBlock, bytes - at));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%zu minutes (%.0f MB): %.3f s, %.2f GB/s (CRC32 %08X, AR v1 %08X, v2 %08X)\n", minutes,
                    double(bytes) / 1e6, seconds, double(bytes) / seconds / 1e9, checksums.crc32(),
                    checksums.accurateRipV1(), checksums.accurateRipV2());
    }
    return 0;
}
