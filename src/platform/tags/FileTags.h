#pragma once
// FileTags: the tags one ripped file carries. Plain value; any thread. An empty text (or a track
// number of 0) writes no tag of that kind.

#include <QString>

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
};

} // namespace platform
