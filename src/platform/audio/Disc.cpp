#include "platform/audio/Disc.h"

#include "platform/audio/CdTextBlock.h"
#include "platform/audio/DiscSource.h"
#include "platform/audio/SessionLayout.h"

namespace bass::cd {

std::shared_ptr<Disc> Disc::open(const std::string& source, bool isImage)
{
    CdioPtr handle = openSource(source);
    if (!handle)
        return nullptr;
    const track_t first = cdio_get_first_track_num(handle.get());
    const track_t count = cdio_get_num_tracks(handle.get());
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return nullptr;

    std::shared_ptr<Disc> disc(new Disc);
    disc->source_ = source;
    disc->isImage_ = isImage;
    for (track_t i = first; i < first + count; ++i) {
        TrackEntry entry;
        entry.firstSector = cdio_get_track_lsn(handle.get(), i);
        const lsn_t next = cdio_get_track_lsn(handle.get(), track_t(i + 1 < first + count ? i + 1 : CDIO_CDROM_LEADOUT_TRACK));
        if (entry.firstSector == CDIO_INVALID_LSN || next == CDIO_INVALID_LSN || next < entry.firstSector)
            return nullptr;
        entry.sectors = std::uint32_t(next - entry.firstSector);
        entry.audio = cdio_get_track_format(handle.get(), i) == TRACK_FORMAT_AUDIO;
        disc->tracks_.push_back(entry);
    }
    // An audio session followed by a data session: the last audio track ends at its session's
    // lead-out, not at the data track. Only a drive can tell where the last session begins.
    lsn_t lastSession = 0;
    if (!isImage && cdio_get_last_session(handle.get(), &lastSession) == DRIVER_OP_SUCCESS)
        endAudioAtSessionLeadOut(disc->tracks_, lastSession);
    disc->cdText_ = buildCdTextBlock(handle.get(), first, count);
    return disc;
}

} // namespace bass::cd
