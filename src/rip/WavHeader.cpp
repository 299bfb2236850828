#include "rip/WavHeader.h"

namespace rip {
namespace {

void append16(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

} // namespace

QByteArray littleEndian32(std::uint32_t value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
    return bytes;
}

QByteArray wavHeaderRiff(std::uint32_t riffSize)
{
    return QByteArray("RIFF") + littleEndian32(riffSize) + QByteArray("WAVE");
}

QByteArray wavHeaderFormat(const WavFormat& format)
{
    const auto blockAlign = std::uint16_t(format.channels * format.bitsPerSample / 8);
    QByteArray bytes("fmt ");
    bytes += littleEndian32(16);
    append16(bytes, 1);  // PCM
    append16(bytes, format.channels);
    bytes += littleEndian32(format.sampleRate);
    bytes += littleEndian32(std::uint32_t(blockAlign) * format.sampleRate);
    append16(bytes, blockAlign);
    append16(bytes, format.bitsPerSample);
    return bytes;
}

QByteArray wavHeaderData(std::uint32_t dataSize)
{
    return QByteArray("data") + littleEndian32(dataSize);
}

} // namespace rip
