/*
 * Builds a file's tags from the texts gathered for the job. takeGenreAndYear() first reduces two
 * boxes to a real text or an empty one; fileTagsFor() then fills one track's tags, where an empty
 * genre or year falls back to the chosen release and an empty track artist to the album's.
 */
#include "rip/TrackTags.h"

namespace rip {
namespace {

// The boxes' indices: Title, Artist, Album Title, Description, Rating, Copyright, Genre, Year.
constexpr std::size_t kGenreBox = 6;
constexpr std::size_t kYearBox = 7;

// An index outside the list gives an empty text, so a list may be shorter than the disc.
QString textAt(const std::vector<QString>& texts, int track)
{
    return track >= 0 && std::size_t(track) < texts.size() ? texts[std::size_t(track)] : QString();
}

QString firstOf(const QString& preferred, const QString& fallback)
{
    return preferred.isEmpty() ? fallback : preferred;
}

// What a release chosen from MusicBrainz adds to a track's tags.
void addRelease(platform::FileTags& tags, const lookup::Release& release, const QString& discId, int track)
{
    if (release.discTotal > 1) {
        tags.discNumber = release.discNumber;
        tags.discTotal = release.discTotal;
    }
    const lookup::ReleaseTrack* onRelease =
        track >= 0 && std::size_t(track) < release.tracks.size() ? &release.tracks[std::size_t(track)] : nullptr;
    // Taken before the source is tested, so the ISRC comes from any kind of release.
    if (onRelease)
        tags.isrc = onRelease->isrc;
    if (release.source != lookup::ReleaseSource::MusicBrainz)
        return; // stubs and gnudb entries have no identifiers
    tags.musicBrainzAlbumId = release.releaseId;
    tags.musicBrainzAlbumArtistIds = release.artistIds;
    tags.musicBrainzDiscId = discId;
    if (onRelease) {
        tags.musicBrainzReleaseTrackId = onRelease->releaseTrackId;
        tags.musicBrainzTrackId = onRelease->recordingId;
        tags.musicBrainzArtistIds = onRelease->artistIds;
    }
}

} // namespace

void takeGenreAndYear(TagSources& sources, const std::array<QString, 8>& boxTexts,
                      const std::array<QString, 8>& startWords)
{
    const auto filled = [&](std::size_t box) {
        const QString text = boxTexts[box].trimmed();
        // Compared after trimming: " Genre " in a box whose start word is "Genre" gives an empty
        // text, while " 1999 " gives "1999".
        return text.isEmpty() || text == startWords[box] ? QString() : text;
    };
    sources.genre = filled(kGenreBox);
    sources.year = filled(kYearBox);
}

platform::FileTags fileTagsFor(const TagSources& sources, int track)
{
    platform::FileTags tags;
    tags.title = textAt(sources.trackTitles, track).trimmed();
    tags.albumArtist = sources.albumArtist.trimmed();
    // Needs albumArtist from the line above; a track artist of blanks falls back to it too.
    tags.artist = firstOf(textAt(sources.trackArtists, track).trimmed(), tags.albumArtist);
    tags.album = sources.album.trimmed();
    tags.genre = firstOf(sources.genre, sources.release ? sources.release->genre.trimmed() : QString());
    tags.year = firstOf(sources.year, sources.release ? sources.release->date.trimmed() : QString());
    tags.trackNumber = track + 1;
    // The total stays 0 when the count is unknown or does not reach this track: with a count of
    // 12, index 11 gives number 12 and total 12, index 12 gives number 13 and total 0.
    tags.trackTotal = sources.trackCount > track ? sources.trackCount : 0;
    if (sources.release)
        addRelease(tags, *sources.release, sources.discId, track);
    tags.coverImage = sources.coverImage;
    tags.coverMimeType = sources.coverMimeType;
    return tags;
}

} // namespace rip
