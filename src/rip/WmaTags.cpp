#include "rip/WmaTags.h"

namespace rip {

std::vector<std::pair<QString, QString>> wmaTagsFor(const platform::FileTags& tags, const WmaBoxTexts& boxes)
{
    std::vector<std::pair<QString, QString>> attributes;
    const auto add = [&](const char* name, const QString& text) {
        if (!text.isEmpty())
            attributes.emplace_back(QString::fromLatin1(name), text);
    };
    // Picard's ASF names (picard/formats/asf.py). The eight boxes' first, in the boxes' order.
    add("Title", tags.title);
    add("Author", tags.artist);
    add("WM/AlbumTitle", tags.album);
    add("Description", boxes.description);
    add("Rating", boxes.rating);
    add("Copyright", boxes.copyright);
    add("WM/Genre", tags.genre);
    add("WM/Year", tags.year); // the date as it is: "1999" or "1999-05-01"
    add("WM/AlbumArtist", tags.albumArtist);
    if (tags.trackNumber > 0)
        add("WM/TrackNumber", QString::number(tags.trackNumber)); // Picard writes no count here
    if (tags.discNumber > 0) {
        QString part = QString::number(tags.discNumber);
        if (tags.discTotal > 0)
            part += QLatin1Char('/') + QString::number(tags.discTotal);
        add("WM/PartOfSet", part);
    }
    add("WM/ISRC", tags.isrc);
    add("MusicBrainz/Album Id", tags.musicBrainzAlbumId);
    add("MusicBrainz/Release Track Id", tags.musicBrainzReleaseTrackId);
    add("MusicBrainz/Track Id", tags.musicBrainzTrackId); // the recording
    for (const QString& id : tags.musicBrainzArtistIds)
        add("MusicBrainz/Artist Id", id);
    for (const QString& id : tags.musicBrainzAlbumArtistIds)
        add("MusicBrainz/Album Artist Id", id);
    add("MusicBrainz/Disc Id", tags.musicBrainzDiscId);
    return attributes;
}

} // namespace rip
