#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The MMC capabilities mode page (0x2A) as returned by MODE SENSE(10), decoded into the drive
// information record's terms.

#include "platform/audio/AudioTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace bass::cd {

struct DriveCapabilities {
    DWORD flags = 0;
    bool canEject = false;
    bool canLock = false;
    bool locked = false;
    DWORD maxReadSpeed = 0; // KB/s
    DWORD cacheSize = 0; // KB
};

// Decodes a MODE SENSE(10) reply (8-byte header, optional block descriptors, then the page).
// Empty when the reply is too short or holds another page.
std::optional<DriveCapabilities> parseCapabilitiesPage(const std::uint8_t* reply, std::size_t length);

} // namespace bass::cd
