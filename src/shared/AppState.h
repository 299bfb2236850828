#pragma once
// AppState: the program's long-lived state, one value owned by the main window and handed by
// reference to the subsystems that read or change it. User-interface thread only.

#include "platform/audio/AudioTypes.h"

#include <QString>
#include <array>

namespace shared {

struct AppState {
    // The selected drive (the library's drive number) and the highest drive number listed (-1: none).
    int DriveIndex = 0;
    int LastDriveIndex = -1;
    // The playing stream, or the decoding stream of the track being ripped; 0 when none.
    bass::HSTREAM PlaybackChannel = 0;
    // The Stop button of the ripping window was confirmed; the running extractor ends at its next block.
    bool CancelRequested = false;
    // The user holds the position slider; the status poll leaves it alone.
    bool SeekDragging = false;
    // True from the moment the ripping window loads until its rip job has shown its completion
    // message. The status poll then moves the ripping window's progress bar instead of the slider.
    bool Ripping = false;
    // The eight tag names of a WMA file, read at start-up.
    std::array<QString, 8> WmaTagNames;
};

} // namespace shared
