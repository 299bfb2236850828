#include "platform/audio/detail/SessionLayout.h"

namespace bass::cd {

void endAudioAtSessionLeadOut(std::vector<TrackEntry>& tracks, std::optional<lsn_t> lastSessionStart)
{
    if (!lastSessionStart || *lastSessionStart <= 0)
        return;
    for (std::size_t i = 0; i + 1 < tracks.size(); ++i) {
        TrackEntry& track = tracks[i];
        const TrackEntry& next = tracks[i + 1];
        if (track.audio && !next.audio && next.firstSector >= *lastSessionStart && track.firstSector < *lastSessionStart
            && track.sectors > kSessionGapSectors)
            track.sectors -= kSessionGapSectors;
    }
}

} // namespace bass::cd
