#pragma once
// The ID3v2.4 frames of an MP3 file's tags, as MusicBrainz Picard writes them. Any thread, one tag
// at a time; touches only the tag in memory.

#include "platform/tags/FileTags.h"

#include <taglib/id3v2tag.h>

namespace platform {

// The owner of the UFID frame that holds the MusicBrainz recording ID: an identifier Picard and the
// players agree on, never an address that is asked.
inline constexpr char kMusicBrainzUfidOwner[] = "http://musicbrainz.org";

// Sets every frame `tags` has a value for and removes the frames of the same kinds it has none for
// (a tagging replaces the last one); frames of other kinds stay.
void fillId3Tag(TagLib::ID3v2::Tag& tag, const FileTags& tags);

} // namespace platform
