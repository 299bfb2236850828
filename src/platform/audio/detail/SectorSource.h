#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// Where the raw sectors of a disc come from, beneath libcdio-paranoia. A disc whose image libcdio
// cannot read sector by sector itself (audio files behind a cue sheet, say) carries a source of
// its own; a simulated drive wraps whatever source lies below it. Track readers call a source on
// their own reader thread, so an implementation must allow calls from several threads at once.

#include <cdio/types.h>

#include <functional>

namespace bass::cd {

// Reads `count` raw 2,352-byte sectors from `first` (LSN) into `buffer`. Returns the number of
// whole sectors copied (fewer than asked when a later sector cannot be read), negative when the
// first one cannot be read. May block for as long as the medium takes. `buffer` may be null:
// paranoia then only moves the drive (to defeat its cache) and wants no data.
using SectorRead = std::function<long(void* buffer, lsn_t first, long count)>;

class SectorSource {
public:
    virtual ~SectorSource() = default;
    // As SectorRead. Called on reader threads, possibly several at once.
    virtual long readSectors(void* buffer, lsn_t first, long count) = 0;
};

} // namespace bass::cd
