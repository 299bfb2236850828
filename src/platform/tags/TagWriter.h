#pragma once
// Writing the tags of a finished audio file: ID3v2.4 in MP3 files, Vorbis comments in Ogg Vorbis
// and FLAC files, chosen by the file's suffix (any letter case), in the frames and fields MusicBrainz
// Picard uses (Id3Frames.h, VorbisFields.h). The cover is the file's one picture: an APIC frame, a
// FLAC PICTURE block, or an Ogg file's METADATA_BLOCK_PICTURE comment. Replaces tags of the same
// kinds the encoder or an earlier tagging wrote (an empty value removes its kind, every picture the
// file held goes) and keeps the rest (an Ogg or FLAC file's ENCODER comment, say).
// TagLib's writer tags a copy beside the file and renames it into place once it is on disk: the
// file is never rewritten in place, so a failure (a full disk, a kill) leaves it whole and untagged.
// User-interface thread; blocks while the file is copied and written (a file of a few megabytes:
// milliseconds; a clone where the file system shares blocks).

#include "platform/tags/FileTags.h"

#include <QString>
#include <optional>

namespace platform {

class TagWriter {
public:
    virtual ~TagWriter() = default;
    // Writes `tags` into the file at `path`. Returns why it could not, or nothing on success.
    virtual std::optional<QString> writeTags(const QString& path, const FileTags& tags) = 0;
};

std::optional<QString> writeTags(const QString& path, const FileTags& tags);
// Installs the implementation (not owned; nullptr restores TagLib's). Returns the previous one.
TagWriter* installTagWriter(TagWriter* writer);
// The TagLib implementation, whatever is installed.
TagWriter& tagLibWriter();

} // namespace platform
