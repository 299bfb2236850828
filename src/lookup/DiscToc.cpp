/*
 * Checks a raw table of contents and derives two views of it: the whole disc for gnudb, and the
 * audio session alone for MusicBrainz. The gnudb fields are filled for every accepted disc, the
 * MusicBrainz ones only if the layout allows it. The other two functions format or measure the
 * result.
 */
#include "lookup/DiscToc.h"

#include <QStringList>

namespace lookup {
namespace {

constexpr std::uint32_t kLeadInSectors = 150;
constexpr std::uint32_t kSectorsPerSecond = 75;
// Between an Enhanced CD's audio session and its data session: the audio's lead-out and the next
// lead-in.
constexpr std::uint32_t kSessionGapSectors = 11400;
constexpr std::size_t kMaxTracks = 99;

} // namespace

std::optional<DiscToc> discTocFor(const bass::CdToc& toc, const QString& musicBrainzId, std::uint32_t freedbId)
{
    const auto& tracks = toc.tracks;
    if (tracks.empty() || tracks.size() > kMaxTracks)
        return std::nullopt;
    // Starts must rise strictly; two tracks on the same sector reject the whole table.
    for (std::size_t i = 1; i < tracks.size(); ++i) {
        if (tracks[i].firstSector <= tracks[i - 1].firstSector)
            return std::nullopt;
    }
    if (toc.leadOut <= tracks.back().firstSector)
        return std::nullopt;
    std::size_t audioEnd = tracks.size(); // one past the last audio track
    // Drops only data tracks at the end. Audio, audio, data gives 2, while a data track before the
    // last audio track stays counted.
    while (audioEnd > 0 && !tracks[audioEnd - 1].audio)
        --audioEnd;
    if (audioEnd == 0)
        return std::nullopt;
    const bool image = toc.kind != bass::kDrivePhysical;
    const bool trailingData = audioEnd < tracks.size();

    DiscToc disc;
    // Padded to eight hexadecimal digits: 0x1a2b becomes "00001a2b".
    disc.freedbId = QStringLiteral("%1").arg(freedbId, 8, 16, QLatin1Char('0'));
    // An image's positions lack the gap between sessions, so it is added to the trailing data
    // tracks and the lead-out. A data track at 200000 becomes 200000 + 11400 + 150 = 211550.
    const std::uint32_t imageGap = image && trailingData ? kSessionGapSectors : 0;
    for (std::size_t i = 0; i < tracks.size(); ++i)
        disc.freedbTrackStarts.push_back(int(tracks[i].firstSector + (i >= audioEnd ? imageGap : 0) + kLeadInSectors));
    disc.freedbLeadOut = int(toc.leadOut + imageGap + kLeadInSectors);

    // The audio session, where MusicBrainz can know it.
    std::uint32_t end = toc.leadOut;
    // The last audio track's number may not pass 99: starting at 5, 95 audio tracks fit and 96 do
    // not. Testing firstTrack first keeps the unsigned subtraction from wrapping.
    bool musicBrainzForm =
        !musicBrainzId.isEmpty() && toc.firstTrack >= 1 && std::size_t(toc.firstTrack) - 1 + audioEnd <= kMaxTracks;
    if (trailingData) {
        end = tracks[audioEnd].firstSector;
        if (!image) {
            // Compared by adding, since subtracting first could wrap below zero. Data starting at
            // 211400 puts the end of the audio at 200000.
            if (end <= tracks[audioEnd - 1].firstSector + kSessionGapSectors)
                musicBrainzForm = false;
            else
                end -= kSessionGapSectors;
        }
    }
    if (musicBrainzForm) {
        disc.musicBrainzId = musicBrainzId;
        disc.firstTrack = int(toc.firstTrack);
        disc.lastTrack = disc.firstTrack + int(audioEnd) - 1;
        for (std::size_t i = 0; i < audioEnd; ++i)
            disc.trackStarts.push_back(int(tracks[i].firstSector + kLeadInSectors));
        disc.leadOut = int(end + kLeadInSectors);
    }
    return disc;
}

QString musicBrainzToc(const DiscToc& toc)
{
    // A disc without the MusicBrainz form ends here with an empty string.
    if (toc.trackCount() == 0 || int(toc.trackStarts.size()) != toc.trackCount())
        return {};
    // Tracks 1 and 2 at 150 and 20150 with lead-out 40150 give "1+2+40150+150+20150".
    QStringList parts{QString::number(toc.firstTrack), QString::number(toc.lastTrack), QString::number(toc.leadOut)};
    for (const int start : toc.trackStarts)
        parts << QString::number(start);
    return parts.join(QLatin1Char('+'));
}

int freedbDiscSeconds(const DiscToc& toc)
{
    // Whole seconds, rounded down and counted with the lead-in: 211550 / 75 gives 2820.
    return toc.freedbLeadOut / int(kSectorsPerSecond);
}

} // namespace lookup
