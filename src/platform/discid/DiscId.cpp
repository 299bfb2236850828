#include "platform/discid/DiscId.h"

#include <discid/discid.h>

#include <memory>

namespace platform::discid {
namespace {

struct DiscIdFree {
    void operator()(DiscId* disc) const { discid_free(disc); }
};
using DiscIdPtr = std::unique_ptr<DiscId, DiscIdFree>;

// libdiscid counts sectors from the start of the lead-in's end: LBA + 150 (the 2 s before 00:02:00).
constexpr int kLeadInSectors = 150;
constexpr std::size_t kMaxTracks = 99;

std::optional<MusicBrainzDisc> refuse(std::string* why, std::string reason)
{
    if (why)
        *why = std::move(reason);
    return std::nullopt;
}

} // namespace

std::optional<MusicBrainzDisc> musicBrainzDisc(const std::vector<TocTrack>& tracks, std::uint32_t leadOut,
                                               TocSource source, int firstTrackNumber, std::string* why)
{
    // The audio session: up to the last audio track; trailing data tracks belong to the next one.
    std::size_t count = tracks.size();
    while (count > 0 && !tracks[count - 1].audio)
        --count;
    if (count == 0)
        return refuse(why, "the disc has no audio track");
    if (firstTrackNumber < 1 || std::size_t(firstTrackNumber) - 1 + count > kMaxTracks)
        return refuse(why, "the disc's track numbers run past 99");
    std::uint32_t end = leadOut;
    if (count < tracks.size()) {
        end = tracks[count].firstSector;
        if (source == TocSource::Drive) {
            if (end <= tracks[count - 1].firstSector + kSessionGapSectors)
                return refuse(why, "the data session starts too early for an Enhanced CD");
            end -= kSessionGapSectors;
        }
    }

    // offsets[0] is the lead-out, offsets[n] the start of the disc's track n.
    int offsets[100] = {};
    offsets[0] = int(end) + kLeadInSectors;
    for (std::size_t i = 0; i < count; ++i)
        offsets[std::size_t(firstTrackNumber) + i] = int(tracks[i].firstSector) + kLeadInSectors;

    const DiscIdPtr disc(discid_new());
    if (!disc)
        return refuse(why, "libdiscid could not start");
    if (!discid_put(disc.get(), firstTrackNumber, firstTrackNumber + int(count) - 1, offsets))
        return refuse(why, std::string("libdiscid refused the table of contents: ") + discid_get_error_msg(disc.get()));
    return MusicBrainzDisc{discid_get_id(disc.get()), discid_get_submission_url(disc.get())};
}

std::optional<MusicBrainzDisc> musicBrainzDisc(const bass::CdToc& toc, std::string* why)
{
    std::vector<TocTrack> tracks;
    tracks.reserve(toc.tracks.size());
    for (const bass::CdTocTrack& track : toc.tracks)
        tracks.push_back({track.firstSector, track.audio});
    return musicBrainzDisc(tracks, toc.leadOut, toc.kind == bass::kDrivePhysical ? TocSource::Drive : TocSource::Image,
                           int(toc.firstTrack), why);
}

} // namespace platform::discid
