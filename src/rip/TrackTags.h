#pragma once
// What the tags of a rip job's files come from, taken once when the job starts, and the tags of
// one track. Plain values; any thread.
//
// One set of texts feeds every format: the disc's artist, album and track titles as the track
// panel shows them (what the user typed, the chosen release, CD-TEXT), and the genre and year of the
// Genre and Year boxes where the user filled them (the release's otherwise). A box that still shows
// its own label word ("Genre", "Year") counts as not filled. A release chosen from MusicBrainz adds
// its identifiers, the disc's number in a set, the ISRCs and the front cover.

#include "lookup/Release.h"
#include "platform/tags/FileTags.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace rip {

struct TagSources {
    QString album;
    QString albumArtist;
    std::vector<QString> trackTitles; // [n - 1]: disc track n; empty texts where none
    std::vector<QString> trackArtists; // [n - 1]: disc track n; empty: the album's artist
    QString genre; // the filled boxes, empty otherwise
    QString year;
    int trackCount = 0; // tracks on the disc, 0 when unknown
    std::optional<lookup::Release> release; // the chosen release
    QString discId; // the disc's MusicBrainz disc ID, empty when it has none
    QByteArray coverImage; // the release's front cover; empty: none
    QString coverMimeType;
};

// The Genre and Year boxes among the user's texts of the eight WMA tag boxes (index as the boxes)
// and the words they start with. A text equal to its box's start word, or blank, is not taken.
void takeGenreAndYear(TagSources& sources, const std::array<QString, 8>& boxTexts,
                      const std::array<QString, 8>& startWords);

// The tags of disc track `track` (0-based).
platform::FileTags fileTagsFor(const TagSources& sources, int track);

} // namespace rip
