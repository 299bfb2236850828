#include "rip/TrackTags.h"

namespace rip {
namespace {

// The boxes' indices: Title, Artist, Album Title, Description, Rating, Copyright, Genre, Year.
constexpr std::size_t kArtistBox = 1;
constexpr std::size_t kAlbumBox = 2;
constexpr std::size_t kGenreBox = 6;
constexpr std::size_t kYearBox = 7;

QString textAt(const std::vector<QString>& texts, int track)
{
    return track >= 0 && std::size_t(track) < texts.size() ? texts[std::size_t(track)] : QString();
}

QString firstOf(const QString& preferred, const QString& fallback)
{
    return preferred.isEmpty() ? fallback : preferred;
}

} // namespace

void takeFilledBoxes(TagSources& sources, const std::array<QString, 8>& boxTexts,
                     const std::array<QString, 8>& startWords)
{
    const auto filled = [&](std::size_t box) {
        const QString text = boxTexts[box].trimmed();
        return text.isEmpty() || text == startWords[box] ? QString() : text;
    };
    sources.artist = filled(kArtistBox);
    sources.album = filled(kAlbumBox);
    sources.genre = filled(kGenreBox);
    sources.year = filled(kYearBox);
}

platform::FileTags fileTagsFor(const TagSources& sources, int track)
{
    platform::FileTags tags;
    tags.title = textAt(sources.trackTitles, track).trimmed();
    tags.albumArtist = firstOf(sources.artist, sources.discPerformer.trimmed());
    tags.artist = firstOf(sources.artist, firstOf(textAt(sources.trackPerformers, track).trimmed(), tags.albumArtist));
    tags.album = firstOf(sources.album, sources.discTitle.trimmed());
    tags.genre = sources.genre;
    tags.year = sources.year;
    tags.trackNumber = track + 1;
    tags.trackTotal = sources.trackCount > track ? sources.trackCount : 0;
    return tags;
}

} // namespace rip
