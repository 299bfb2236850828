#pragma once
// FileTags: the tags one ripped file carries. Plain value; any thread. An empty text (or a track
// number of 0) writes no tag of that kind.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

struct FileTags {
    QString title;
    QString artist; // the track's performer
    QString albumArtist; // the disc's performer
    QString album;
    QString genre;
    QString year; // as the user typed it ("1999", "1999-05-01")
    int trackNumber = 0; // 1-based
    int trackTotal = 0; // tracks on the disc; 0 when unknown
    int discNumber = 0; // of a release of several discs, 1-based; 0: not written
    int discTotal = 0; // discs of the release; 0: not written
    QString isrc;
    // MusicBrainz identifiers, written as MusicBrainz Picard writes them for each kind of file.
    QString musicBrainzAlbumId; // the release
    QString musicBrainzReleaseTrackId; // the track on the release
    QString musicBrainzTrackId; // the recording
    QStringList musicBrainzArtistIds; // the track's artists
    QStringList musicBrainzAlbumArtistIds; // the release's artists
    QString musicBrainzDiscId; // the disc's ID as computed from its table of contents
    // The front cover, embedded as the front-cover picture; empty: none.
    QByteArray coverImage;
    QString coverMimeType; // "image/jpeg", "image/png"
};

} // namespace platform
