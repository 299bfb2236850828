#pragma once
// The disc as the lookup services know it: its table of contents in the two forms they ask for and
// its IDs. Plain values; any thread.
//
// Sector numbers here count the 150-sector lead-in (logical block address + 150), as MusicBrainz
// and freedb write them. MusicBrainz knows a disc by its audio session only: on an Enhanced CD the
// data session is left out and the audio ends 11,400 sectors before the data starts (on a disc in a
// drive) or where it starts (a disc image, which holds no sessions). freedb (gnudb) counts every
// track, data tracks included, up to the disc's own lead-out; an image's trailing data tracks and
// lead-out are moved by the session gap first, as the disc's CDDB ID is computed
// (accuraterip::discIdsFor), so that the offsets sent agree with that ID.

#include "platform/audio/AudioTypes.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lookup {

struct DiscToc {
    // MusicBrainz: the audio session. lastTrack is 0 when the disc has no MusicBrainz form.
    int firstTrack = 1; // the disc's own number of its first track
    int lastTrack = 0;
    std::vector<int> trackStarts; // tracks firstTrack..lastTrack
    int leadOut = 0; // the first sector after the audio session
    QString musicBrainzId; // 28 characters; empty when there is none
    // freedb / gnudb: every track and the disc's lead-out.
    QString freedbId; // 8 lower-case hexadecimal digits; empty when there is none
    std::vector<int> freedbTrackStarts;
    int freedbLeadOut = 0;

    int trackCount() const { return lastTrack >= firstTrack ? lastTrack - firstTrack + 1 : 0; }
};

// The table of contents `toc` (as the audio library reads it) with the disc's IDs, computed
// elsewhere from the same table: `musicBrainzId` by platform::discid::musicBrainzDisc (empty when it
// refused the disc), `freedbId` by accuraterip::discIdsFor (its `cddb`). Null when the table has no
// audio track, more than 99 tracks or is not in disc order.
std::optional<DiscToc> discTocFor(const bass::CdToc& toc, const QString& musicBrainzId, std::uint32_t freedbId);

// MusicBrainz's `toc` parameter: "first+last+leadout+start1+start2+...". Empty without a
// MusicBrainz form.
QString musicBrainzToc(const DiscToc& toc);

// The disc's length in whole seconds as freedb counts it: its lead-out (with the lead-in) / 75.
int freedbDiscSeconds(const DiscToc& toc);

} // namespace lookup
