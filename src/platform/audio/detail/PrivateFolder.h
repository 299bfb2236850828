#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// A private temporary folder (mode 0700), removed with everything in it when its owner goes.
// Made under $TMPDIR when that is a folder, otherwise under the first writable of /tmp, /var/tmp,
// $XDG_RUNTIME_DIR and ~/.cache, so a missing TMPDIR does not stop anything.

#include <filesystem>

namespace bass::cd {

class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // False when no folder could be made anywhere.
    bool valid() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace bass::cd
