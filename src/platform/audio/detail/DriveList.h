#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The drives of the machine, found once: physical drives from libcdio (letters D, E, ...), then
// one virtual drive per disc image in the virtual-drive folders, in name order.

#include "platform/audio/detail/Drive.h"

#include <memory>
#include <string>
#include <vector>

namespace bass::cd {

struct ListedDrive {
    std::unique_ptr<Drive> drive;
    int letter = 0; // 0 = A
};

// The disc images (.cue, .toc) directly inside `folder`, sorted by file name.
std::vector<std::string> findDiscImages(const std::string& folder);

// Physical drives, then the images of `virtualFolders` (in the order given).
std::vector<ListedDrive> enumerateDrives(const std::vector<std::string>& virtualFolders, bool includePhysical);

} // namespace bass::cd
