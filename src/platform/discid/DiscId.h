#pragma once
// The MusicBrainz disc ID of a disc and the link that submits its table of contents, computed by
// libdiscid from a table of contents read earlier (no drive is opened). Any thread.
//
// MusicBrainz identifies a disc by its audio session only. Data tracks after the last audio track
// (an Enhanced CD) are left out. On a disc in a drive the data session starts 11,400 sectors (2:32,
// the audio session's lead-out and the next lead-in) after the audio ends, so the audio's lead-out
// is the first data track's start less 11,400. A disc image holds no sessions: its data track
// follows the audio directly, so the audio ends where the data track starts. A data track before
// or between audio tracks (a mixed-mode disc) stays, as MusicBrainz counts it.

#include "platform/audio/AudioTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::discid {

struct TocTrack {
    std::uint32_t firstSector = 0; // logical block address: 0 is MSF 00:02:00
    bool audio = true;
};

struct MusicBrainzDisc {
    std::string id; // 28 characters
    std::string submissionUrl;
};

// Sectors between the audio session's lead-out and the data session of an Enhanced CD.
inline constexpr std::uint32_t kSessionGapSectors = 11400;

// Where a table of contents was read: on a disc in a drive (sessions apart) or from an image.
enum class TocSource { Drive, Image };

// The disc ID of the disc with `tracks` (in disc order, the first numbered `firstTrackNumber`, 1 on
// nearly every disc) ending at `leadOut` (the first sector after the last track). The ID and the
// submission link carry the disc's own track numbers. Null when the disc has no audio track or
// libdiscid refuses the table; `why` (when given) then says why.
std::optional<MusicBrainzDisc> musicBrainzDisc(const std::vector<TocTrack>& tracks, std::uint32_t leadOut,
                                               TocSource source, int firstTrackNumber, std::string* why = nullptr);

// The same for a table of contents as the audio library reports it (a drive's or an image's).
std::optional<MusicBrainzDisc> musicBrainzDisc(const bass::CdToc& toc, std::string* why = nullptr);

} // namespace platform::discid
