#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The CD-TEXT block: one NUL-terminated string "NAMEn=text" per field present (n = 0 for the disc,
// 1 to the track count for the tracks), then an empty string.

#include <cdio/cdio.h>

#include <string>
#include <utility>
#include <vector>

namespace bass::cd {

// One field: its name ("TITLE"), its index n and its text.
struct CdTextEntry {
    std::string name;
    int index = 0;
    std::string text;
};

// The longest text kept in a field: a real disc carries far less (its whole CD-TEXT is at most a
// few kilobytes for 99 tracks); a longer one (a damaged or hostile image) is cut there.
inline constexpr std::size_t kMaxCdTextBytes = 255;

// Joins entries into the block form, each text cut to kMaxCdTextBytes; empty when there are none.
std::string formatCdTextBlock(const std::vector<CdTextEntry>& entries);

// Reads the CD-TEXT of the disc behind `handle` (disc first, then tracks first..first+count-1, in
// the order TITLE, PERFORMER, SONGWRITER, COMPOSER, ARRANGER, MESSAGE) and formats it.
std::string buildCdTextBlock(CdIo_t* handle, track_t first, track_t count);

} // namespace bass::cd
