#pragma once
// A small deterministic synthesiser for the demo disc: plucked and bell-like voices over a bass
// line, rendered to 44.1 kHz 16-bit stereo PCM padded to whole CD sectors.

#include <cstdint>
#include <string>
#include <vector>

namespace discgen {

struct Piece {
    std::string title;
    double beatsPerMinute = 100;
    std::vector<int> melody; // semitones above A3, -1 = rest; one entry per eighth note
    std::vector<int> bass; // semitones above A1, one entry per bar of eight eighths
    int timbre = 0; // 0 pluck, 1 bell, 2 soft organ
    int repeats = 1;
};

// The PCM of one piece, whole 2352-byte sectors.
std::vector<std::uint8_t> renderPiece(const Piece& piece);

// The pieces of the demo disc.
std::vector<Piece> demoPieces();
// The demo disc's CD-TEXT title and performer (every track has the disc's performer).
inline constexpr const char* kDemoTitle = "Lanterns and Rivers";
inline constexpr const char* kDemoPerformer = "The Tamberlyn Ensemble";

} // namespace discgen
