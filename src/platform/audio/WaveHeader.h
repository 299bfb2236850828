#pragma once
// The 44-byte PCM WAVE header sent ahead of a stream whose length is not known yet: both size
// fields hold 0xFFFFFFFF, which the command-line encoders read as "until the end of the input".

#include <array>
#include <cstdint>

namespace bass {

std::array<std::uint8_t, 44> streamingWaveHeader(std::uint32_t frequency, std::uint16_t channels, std::uint16_t bits);

} // namespace bass
