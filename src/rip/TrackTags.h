#pragma once
// What the tags of a rip job's files come from, taken once when the job starts, and the tags of
// one track. Plain values; any thread.
//
// The disc's CD-TEXT gives the album, its performer and each track's title and performer. The WMA
// tag boxes, where the user filled them, win for every format: Artist (the "Author" tag) names the
// artist of every track and the album's, Album Title the album, and Genre and Year are written as
// typed. A box that still shows its own label word ("Artist", "Genre", ...) counts as not filled.

#include "platform/tags/FileTags.h"

#include <QString>
#include <array>
#include <vector>

namespace rip {

struct TagSources {
    QString discTitle; // CD-TEXT TITLE0
    QString discPerformer; // CD-TEXT PERFORMER0
    std::vector<QString> trackTitles; // CD-TEXT TITLEn at [n - 1]; empty texts where none
    std::vector<QString> trackPerformers; // CD-TEXT PERFORMERn at [n - 1]
    QString artist; // the filled boxes, empty otherwise
    QString album;
    QString genre;
    QString year;
    int trackCount = 0; // tracks on the disc, 0 when unknown
};

// The user's texts of the eight WMA tag boxes (index as the boxes) and the words they start with.
// A text equal to its box's start word, or blank, is not taken.
void takeFilledBoxes(TagSources& sources, const std::array<QString, 8>& boxTexts,
                     const std::array<QString, 8>& startWords);

// The tags of disc track `track` (0-based).
platform::FileTags fileTagsFor(const TagSources& sources, int track);

} // namespace rip
