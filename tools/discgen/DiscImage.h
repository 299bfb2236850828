#pragma once
// Writes audio-CD images (BIN/CUE and cdrdao TOC) from a description of the disc. Deterministic:
// the same description always gives the same bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace discgen {

inline constexpr std::size_t kSectorBytes = 2352;

struct TrackContent {
    bool audio = true;
    std::vector<std::uint8_t> sectors; // whole 2352-byte sectors: PCM (little-endian) or raw data
    std::string title; // CD-TEXT, empty = none
    std::string performer;
};

struct DiscContent {
    std::string title; // CD-TEXT album title, empty = none
    std::string performer; // CD-TEXT album artist
    std::vector<TrackContent> tracks;
};

// Writes <folder>/<stem>.cue and <folder>/<stem>.bin. Texts are written as Latin-1.
void writeCueImage(const std::filesystem::path& folder, const std::string& stem, const DiscContent& disc);
// Writes <folder>/<stem>.toc and <folder>/<stem>.bin (cdrdao format, relative FILE names, audio
// tracks only).
void writeTocImage(const std::filesystem::path& folder, const std::string& stem, const DiscContent& disc);

// A raw Mode 1 data sector run: sync pattern, header and a deterministic payload.
std::vector<std::uint8_t> dataSectors(std::size_t count, std::uint32_t seed);
// Deterministic broadband PCM (every byte value occurs), `count` whole sectors.
std::vector<std::uint8_t> noiseSectors(std::size_t count, std::uint32_t seed);

// UTF-8 to Latin-1 (characters outside Latin-1 become '?').
std::string toLatin1(const std::string& utf8);

} // namespace discgen
