#include "discgen/Synth.h"

#include "discgen/DiscImage.h"

#include <algorithm>
#include <cmath>

namespace discgen {
namespace {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

double frequencyOf(int semitonesAboveA, double base)
{
    return base * std::pow(2.0, semitonesAboveA / 12.0);
}

double voice(int timbre, double f, double t)
{
    switch (timbre) {
    case 0: // pluck: bright attack, quick decay
        return std::exp(-5.0 * t)
            * (std::sin(2 * kPi * f * t) + 0.5 * std::sin(4 * kPi * f * t) * std::exp(-8.0 * t)
               + 0.25 * std::sin(6 * kPi * f * t) * std::exp(-12.0 * t));
    case 1: // bell: inharmonic partials, long decay
        return std::exp(-2.5 * t)
            * (std::sin(2 * kPi * f * t) + 0.4 * std::sin(2 * kPi * f * 2.76 * t)
               + 0.2 * std::sin(2 * kPi * f * 5.4 * t) * std::exp(-4.0 * t));
    default: // organ: soft sustained harmonics with a gentle attack
        return std::min(1.0, t * 20.0) * std::exp(-1.0 * t)
            * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t) + 0.15 * std::sin(8 * kPi * f * t));
    }
}

} // namespace

std::vector<std::uint8_t> renderPiece(const Piece& piece)
{
    const double eighth = 30.0 / piece.beatsPerMinute;
    const std::size_t notes = piece.melody.size() * std::size_t(piece.repeats);
    const std::size_t frames = std::size_t((double(notes) * eighth + 1.5) * kRate);
    std::vector<double> left(frames), right(frames);

    auto addNote = [&](double start, double length, double f, int timbre, double gain, double pan) {
        const std::size_t first = std::size_t(start * kRate);
        const std::size_t count = std::min(frames - first, std::size_t(length * kRate));
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            const double release = std::min(1.0, double(count - i) / 400.0);
            const double v = voice(timbre, f, t) * gain * release;
            left[first + i] += v * (1.0 - pan);
            right[first + i] += v * (1.0 + pan);
        }
    };

    for (std::size_t n = 0; n < notes; ++n) {
        const int note = piece.melody[n % piece.melody.size()];
        if (note >= 0)
            addNote(double(n) * eighth, eighth * 3, frequencyOf(note, 220.0), piece.timbre, 0.22,
                    0.25 * std::sin(double(n)));
        if (n % 8 == 0 && !piece.bass.empty()) {
            const int bass = piece.bass[(n / 8) % piece.bass.size()];
            addNote(double(n) * eighth, eighth * 8, frequencyOf(bass, 55.0), 2, 0.3, 0.0);
        }
    }

    const std::size_t sectors = (frames * 4 + kSectorBytes - 1) / kSectorBytes;
    std::vector<std::uint8_t> pcm(sectors * kSectorBytes, 0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double fade = std::min(1.0, double(frames - i) / (kRate * 1.0));
        for (int c = 0; c < 2; ++c) {
            const double v = std::tanh((c == 0 ? left[i] : right[i]) * fade) * 26000.0;
            const auto s = static_cast<std::int16_t>(std::lround(v));
            pcm[i * 4 + std::size_t(c) * 2] = std::uint8_t(std::uint16_t(s) & 0xFF);
            pcm[i * 4 + std::size_t(c) * 2 + 1] = std::uint8_t(std::uint16_t(s) >> 8);
        }
    }
    return pcm;
}

std::vector<Piece> demoPieces()
{
    // Pentatonic and major-scale figures; each piece lasts between about ten and twenty seconds.
    return {
        {"Morning Over Tamberlyn",
         112,
         {12, 15, 17, 19, 22, 19, 17, 15, 12, 10, 12, 15, 17, -1, 15, -1},
         {0, 5, 7, 5},
         0,
         2},
        {"Glass Bells", 84, {24, 19, 21, 16, 17, 12, 17, 19, -1, 21, 19, 17, 16, -1, 12, -1}, {0, 8, 5, 7}, 1, 2},
        {"Slow River", 72, {7, -1, 9, 11, 12, -1, 11, 9, 7, -1, 4, -1, 5, 4, 2, -1}, {3, 0, 8, 10}, 2, 2},
        {"Copper Steps", 132, {0, 3, 7, 10, 12, 10, 7, 3, 5, 8, 12, 15, 17, 15, 12, 8}, {0, 0, 5, 7, 0, 0, 8, 7}, 0, 4},
        {"Evening Lantern", 90, {19, 17, 15, 12, 15, -1, 10, 12, 7, -1, 10, 12, 15, 12, 10, -1}, {0, 10, 8, 7}, 1, 2},
    };
}

} // namespace discgen
