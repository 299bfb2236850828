#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// Checks a table of contents taken from libcdio before any track of it is listed or read. libcdio
// gives some images (cdrdao TOC files with byte offsets or SILENCE tracks) tracks that start before
// sector 0, run past the lead-out or lie beyond their data; reading such a track would keep
// libcdio-paranoia retrying for ever.

#include "platform/audio/detail/Disc.h"

#include <functional>
#include <string>
#include <vector>

namespace bass::cd {

// Whether one sector (LSN) of the disc can be read; used to check that every audio track's first
// and last sector lie within the image's data. Blocks for the read.
using SectorProbe = std::function<bool(lsn_t sector)>;

// Empty when `tracks` form a disc: at least one track, each starting at sector 0 or later, after
// the track before it, with more than 0 sectors, ending by `leadOut`; and, when `probe` is given,
// every audio track readable at its first and last sector. Otherwise why not, naming the track.
std::string checkTableOfContents(const std::vector<TrackEntry>& tracks, lsn_t leadOut, const SectorProbe& probe);

} // namespace bass::cd
