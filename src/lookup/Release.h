#pragma once
// A release found for the disc in the drive: what MusicBrainz or gnudb know of it. Plain values;
// any thread. Texts are empty where the source has none.

#include <QString>
#include <QStringList>

#include <vector>

namespace lookup {

enum class ReleaseSource {
    MusicBrainz, // a release whose medium matches the disc
    MusicBrainzStub, // a CD stub: titles typed by a MusicBrainz user, no IDs; a weaker match
    Gnudb, // an xmcd entry of gnudb
};

struct ReleaseTrack {
    QString title;
    QString artist; // the track's credited artist, as MusicBrainz writes the credit
    QStringList artistIds; // MusicBrainz artist IDs of the credit, in order
    QString recordingId; // MusicBrainz recording ID (Picard's MUSICBRAINZ_TRACKID)
    QString releaseTrackId; // MusicBrainz track ID on this release (MUSICBRAINZ_RELEASETRACKID)
    QString isrc; // the recording's first ISRC
};

struct Release {
    ReleaseSource source = ReleaseSource::MusicBrainz;
    QString releaseId; // MusicBrainz release ID (MUSICBRAINZ_ALBUMID); empty for stubs and gnudb
    QString title;
    QString artist; // the release's credited artist (the album artist)
    QStringList artistIds; // MusicBrainz artist IDs of that credit (MUSICBRAINZ_ALBUMARTISTID)
    QString date; // "1999", "1999-05" or "1999-05-01"; gnudb's DYEAR
    QString country; // "GB", "XE"
    QString label;
    QString catalogNumber;
    QString genre; // gnudb's DGENRE; MusicBrainz gives none here
    int discNumber = 0; // the position of the medium that is this disc, 1-based; 0 when unknown
    int discTotal = 0; // media of the release; 0 when unknown
    int trackCount = 0; // tracks on that medium
    std::vector<ReleaseTrack> tracks; // that medium's tracks in disc order: [0] is the disc's track 1
};

} // namespace lookup
