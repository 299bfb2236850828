#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The table of contents of a multi-session disc (an audio session, then a data session, as on an
// "enhanced" CD) lists the data track's start as the end of the last audio track. Between the two
// lie the audio session's lead-out, the data session's lead-in and the data track's pregap:
// 11,400 sectors that hold no audio and cannot be read as audio.

#include "platform/audio/detail/Disc.h"

#include <optional>
#include <vector>

namespace bass::cd {

inline constexpr std::uint32_t kSessionGapSectors = 11400; // 6,750 lead-out + 4,500 lead-in + 150 pregap

// Ends every audio track that is followed by a data track starting a later session (at or after
// `lastSessionStart`, the first sector of the disc's last session; none for a single-session disc
// or when the drive cannot tell) at that session's lead-out. A track too short to hold the gap is
// left as it is.
void endAudioAtSessionLeadOut(std::vector<TrackEntry>& tracks, std::optional<lsn_t> lastSessionStart);

} // namespace bass::cd
