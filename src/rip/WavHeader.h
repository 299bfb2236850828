#pragma once
// The canonical 44-byte PCM WAVE header, little-endian, and the offsets of its two size fields.

#include <QByteArray>
#include <cstdint>

namespace rip {

struct WavFormat {
    std::uint16_t channels = 2;
    std::uint32_t sampleRate = 44100;
    std::uint16_t bitsPerSample = 16;
};

inline constexpr int kWavHeaderSize = 44;
inline constexpr int kRiffSizeOffset = 4;
inline constexpr int kDataSizeOffset = 40;

// The header's three pieces: bytes 0 to 11, 12 to 35 and 36 to 43. Both sizes are 0 while the
// length is not known yet.
QByteArray wavHeaderRiff(std::uint32_t riffSize);
QByteArray wavHeaderFormat(const WavFormat& format);
QByteArray wavHeaderData(std::uint32_t dataSize);

// A 32-bit little-endian number.
QByteArray littleEndian32(std::uint32_t value);

} // namespace rip
