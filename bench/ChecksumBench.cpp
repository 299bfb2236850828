// The cost of what a rip adds to each file beside the audio: the rip log's checksums (CRC32,
// AccurateRip v1 and v2) over 74 minutes of audio, fed as the WAV extractor feeds them (20,000-byte
// blocks), and writing the tags of a 7.4-minute MP3 and FLAC file (a tenth of that disc) made by
// lame and flac, and of the same FLAC file as the program's FLAC rip writes it. Compare with the rips of
// tamberlyn-rip-bench.
//
// Usage: tamberlyn-checksum-bench [minutes] (default 74). Needs the lame and flac programs.

#include "BenchSupport.h"
#include "platform/flac/FlacEncoder.h"
#include "platform/tags/TagWriter.h"
#include "rip/Checksums.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

    // One track of a tenth of the disc, as a WAV file, encoded by the peers of the program's rips.
    char pattern[] = "/tmp/tamberlyn-checksum-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path folder = pattern;
    const std::size_t trackBytes = bytes / 10 / 4 * 4;
    {
        std::ofstream wav(folder / "track.wav", std::ios::binary);
        const auto put32 = [&](std::uint32_t v) {
            const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
            wav.write(b, 4);
        };
        wav.write("RIFF", 4);
        put32(std::uint32_t(36 + trackBytes));
        wav.write("WAVEfmt ", 8);
        put32(16);
        const char format[16] = {1, 0, 2, 0, char(0x44), char(0xAC), 0, 0, char(0x10), char(0xB1), 2, 0, 4, 0, 16, 0};
        wav.write(format, 16);
        wav.write("data", 4);
        put32(std::uint32_t(trackBytes));
        wav.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(trackBytes));
    }
    bench::runProgram(folder.string(), {"lame", "--quiet", "-b", "128", "track.wav", "TRACK1.mp3"});
    bench::runProgram(folder.string(), {"flac", "--silent", "-5", "track.wav", "-o", "TRACK1.flac"});
    {
        // As the program's FLAC rip writes it.
        platform::FlacEncoder encoder;
        const QString own = QString::fromStdString((folder / "OWN.flac").string());
        if (!encoder.open(own, 5, trackBytes / 4)
            || !encoder.write(reinterpret_cast<const char*>(pcm.data()), trackBytes) || !encoder.finish())
            return 1;
    }
    platform::FileTags tags;
    tags.title = QStringLiteral("A title of some length");
    tags.artist = tags.albumArtist = QStringLiteral("The Tamberlyn Ensemble");
    tags.album = QStringLiteral("Lanterns and Rivers");
    tags.trackNumber = 1;
    tags.trackTotal = 10;
    for (const char* name : {"TRACK1.mp3", "TRACK1.flac", "OWN.flac"}) {
        const QString path = QString::fromStdString((folder / name).string());
        const double size = double(std::filesystem::file_size(folder / name)) / 1e6;
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const auto failure = platform::tagLibWriter().writeTags(path, tags);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("tags of %s (%.1f MB): %.1f ms%s\n", name, size, seconds * 1000,
                        failure ? (" FAILED: " + failure->toStdString()).c_str() : "");
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
