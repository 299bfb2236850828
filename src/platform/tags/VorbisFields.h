#pragma once
// The Vorbis comment fields of an Ogg Vorbis or FLAC file's tags and its front-cover picture, as
// MusicBrainz Picard writes them. Any thread, one comment at a time; touches only what is in memory.

#include "platform/tags/FileTags.h"

#include <memory>
#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

namespace platform {

// Where a file of the kind keeps its pictures: an Ogg Vorbis file in its comment (a
// METADATA_BLOCK_PICTURE field), a FLAC file in PICTURE metadata blocks of its own.
enum class CoverPlace { Comment, Blocks };

// Sets every field `tags` has a value for and removes the fields of the same kinds it has none for
// (a tagging replaces the last one); other fields (ENCODER, say) stay. The pictures the comment
// held go; with CoverPlace::Comment the cover takes their place.
void fillVorbisComment(TagLib::Ogg::XiphComment& comment, const FileTags& tags, CoverPlace cover);

// The cover as a FLAC picture: front cover, its MIME type, no description, the width, height and
// bits per pixel its header gives (0 when it gives none). Null without a cover.
std::unique_ptr<TagLib::FLAC::Picture> frontCover(const FileTags& tags);

} // namespace platform
