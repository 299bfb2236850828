#pragma once
// The tags of a WMA file as the encoder takes them: (attribute name, text) pairs in the names
// MusicBrainz Picard uses for ASF files, made from the tags every format carries and the three
// texts only WMA files have. Pure; any thread.
//
// No cover: the encoder takes text attributes only (a WM/Picture attribute would be binary).

#include "platform/tags/FileTags.h"

#include <QString>
#include <utility>
#include <vector>

namespace rip {

// The WMA-only tag boxes' texts, as they are to be written: an empty text writes no attribute.
struct WmaBoxTexts {
    QString description; // "Description", the ASF comment
    QString rating; // "Rating"
    QString copyright; // "Copyright"
};

// The attributes of a file tagged with `tags` and `boxes`, in a fixed order (the eight boxes'
// attributes first, in the boxes' order, then the rest); an empty text, a number of 0 and an empty
// list give none. Each of several artist IDs is an attribute of its own, as Picard writes them.
std::vector<std::pair<QString, QString>> wmaTagsFor(const platform::FileTags& tags, const WmaBoxTexts& boxes);

} // namespace rip
