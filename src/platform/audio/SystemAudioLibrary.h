#pragma once
// The audio library of this system: drives and disc images through libcdio, secure extraction
// through libcdio-paranoia, sound output through ALSA, WMA through FFmpeg and command-line encoders
// as child processes.

#include "platform/audio/AudioLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace bass {

// `programFolder` is the executable's folder: its "Virtual Drives" folder and
// ~/.local/share/Tamberlyn/Virtual Drives/ hold the disc images that become virtual drives, and
// command-line encoders named X.exe are looked for there first.
std::unique_ptr<AudioLibrary> createSystemAudioLibrary(const std::string& programFolder);

// The same with explicit virtual-drive folders and without physical drives when `physicalDrives`
// is false (tests and benchmarks use it to see only their own images).
std::unique_ptr<AudioLibrary> createSystemAudioLibrary(const std::string& programFolder,
                                                       const std::vector<std::string>& virtualDriveFolders,
                                                       bool physicalDrives);

} // namespace bass
