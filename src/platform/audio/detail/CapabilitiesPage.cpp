#include "platform/audio/detail/CapabilitiesPage.h"

namespace bass::cd {

std::optional<DriveCapabilities> parseCapabilitiesPage(const std::uint8_t* reply, std::size_t length)
{
    if (length < 8)
        return std::nullopt;
    const std::size_t pageStart = 8 + ((std::size_t(reply[6]) << 8) | reply[7]);
    if (length < pageStart + 16)
        return std::nullopt;
    const std::uint8_t* page = reply + pageStart;
    if ((page[0] & 0x3F) != 0x2A)
        return std::nullopt;

    DriveCapabilities caps;
    caps.flags = DWORD(page[2] & 0x3F); // CD-R, CD-RW, method 2, DVD-ROM, DVD-R, DVD-RAM: bits 0..5
    if (page[4] & 0x10)
        caps.flags |= kCdCapMode2Form1;
    if (page[4] & 0x20)
        caps.flags |= kCdCapMode2Form2;
    if (page[4] & 0x40)
        caps.flags |= kCdCapMultiSession;
    if (page[5] & 0x01)
        caps.flags |= kCdCapCdAudio;
    if (page[5] & 0x02)
        caps.flags |= kCdCapAccurateStream;
    caps.canLock = (page[6] & 0x01) != 0;
    caps.locked = (page[6] & 0x02) != 0;
    caps.canEject = (page[6] & 0x08) != 0;
    caps.maxReadSpeed = (DWORD(page[8]) << 8) | page[9];
    caps.cacheSize = (DWORD(page[12]) << 8) | page[13];
    return caps;
}

} // namespace bass::cd
