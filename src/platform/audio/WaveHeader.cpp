#include "platform/audio/WaveHeader.h"

#include <cstring>

namespace bass {
namespace {

void put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

void put16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

} // namespace

std::array<std::uint8_t, 44> streamingWaveHeader(std::uint32_t frequency, std::uint16_t channels, std::uint16_t bits)
{
    std::array<std::uint8_t, 44> header{};
    const auto blockAlign = std::uint16_t(channels * bits / 8);
    std::memcpy(header.data(), "RIFF", 4);
    put32(header.data() + 4, 0xFFFFFFFFu);
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    put32(header.data() + 16, 16);
    put16(header.data() + 20, 1);
    put16(header.data() + 22, channels);
    put32(header.data() + 24, frequency);
    put32(header.data() + 28, frequency * blockAlign);
    put16(header.data() + 32, blockAlign);
    put16(header.data() + 34, bits);
    std::memcpy(header.data() + 36, "data", 4);
    put32(header.data() + 40, 0xFFFFFFFFu);
    return header;
}

} // namespace bass
