#include "platform/tags/Id3Frames.h"

#include "platform/tags/TagLibText.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <vector>

namespace platform {
namespace {

// Where Picard keeps the MusicBrainz identifiers (picard/formats/id3.py): TXXX frames of these
// descriptions, and the recording's ID as the data of a UFID frame of this owner.
constexpr char kAlbumId[] = "MusicBrainz Album Id"; // the release
constexpr char kReleaseTrackId[] = "MusicBrainz Release Track Id";
constexpr char kArtistId[] = "MusicBrainz Artist Id";
constexpr char kAlbumArtistId[] = "MusicBrainz Album Artist Id";
constexpr char kDiscId[] = "MusicBrainz Disc Id";

// "n" or "n/total", as TRCK and TPOS take them; empty for no number.
QString numberText(int number, int total)
{
    if (number <= 0)
        return {};
    QString text = QString::number(number);
    if (total > 0)
        text += QLatin1Char('/') + QString::number(total);
    return text;
}

// Sets the text frame `id` to `value`, or removes it for an empty value.
void setTextFrame(TagLib::ID3v2::Tag& tag, const char* id, const QString& value)
{
    tag.removeFrames(id);
    if (value.isEmpty())
        return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(tagLibText(value));
    tag.addFrame(frame); // the tag owns the frame
}

template<class Frame, class Matches>
void removeFramesWhere(TagLib::ID3v2::Tag& tag, const char* id, Matches matches)
{
    std::vector<TagLib::ID3v2::Frame*> stale;
    for (TagLib::ID3v2::Frame* frame : tag.frameList(id)) {
        if (const auto* typed = dynamic_cast<Frame*>(frame); typed && matches(*typed))
            stale.push_back(frame);
    }
    for (TagLib::ID3v2::Frame* frame : stale)
        tag.removeFrame(frame, true);
}

// One TXXX frame of `description` holding every non-empty value (ID3v2.4 keeps several texts in one
// frame, as Picard writes them); the frames of that description it had (in any letter case) go.
void setUserText(TagLib::ID3v2::Tag& tag, const char* description, const QStringList& values)
{
    const TagLib::String wanted = TagLib::String(description).upper();
    removeFramesWhere<TagLib::ID3v2::UserTextIdentificationFrame>(
        tag, "TXXX", [&](const auto& frame) { return frame.description().upper() == wanted; });
    TagLib::StringList texts;
    for (const QString& value : values) {
        if (!value.isEmpty())
            texts.append(tagLibText(value));
    }
    if (!texts.isEmpty())
        tag.addFrame(new TagLib::ID3v2::UserTextIdentificationFrame(description, texts, TagLib::String::UTF8));
}

// The recording's ID in the UFID frame owned by MusicBrainz; UFID frames of other owners stay.
void setRecordingId(TagLib::ID3v2::Tag& tag, const QString& id)
{
    removeFramesWhere<TagLib::ID3v2::UniqueFileIdentifierFrame>(
        tag, "UFID", [](const auto& frame) { return frame.owner() == kMusicBrainzUfidOwner; });
    if (!id.isEmpty())
        tag.addFrame(new TagLib::ID3v2::UniqueFileIdentifierFrame(kMusicBrainzUfidOwner, tagLibBytes(id.toLatin1())));
}

// The cover as the one APIC frame: front cover, its MIME type, no description (as Picard writes it).
// Every picture the tag had goes, a cover or not.
void setCover(TagLib::ID3v2::Tag& tag, const FileTags& tags)
{
    tag.removeFrames("APIC");
    if (tags.coverImage.isEmpty())
        return;
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setTextEncoding(TagLib::String::Latin1);
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType(tagLibText(tags.coverMimeType));
    frame->setDescription(TagLib::String());
    frame->setPicture(tagLibBytes(tags.coverImage));
    tag.addFrame(frame);
}

} // namespace

void fillId3Tag(TagLib::ID3v2::Tag& tag, const FileTags& tags)
{
    setTextFrame(tag, "TIT2", tags.title);
    setTextFrame(tag, "TPE1", tags.artist);
    setTextFrame(tag, "TPE2", tags.albumArtist);
    setTextFrame(tag, "TALB", tags.album);
    setTextFrame(tag, "TCON", tags.genre);
    setTextFrame(tag, "TDRC", tags.year); // the recording time: "1999" or "1999-05-01"
    setTextFrame(tag, "TRCK", numberText(tags.trackNumber, tags.trackTotal));
    setTextFrame(tag, "TPOS", numberText(tags.discNumber, tags.discTotal)); // the part of the set
    setTextFrame(tag, "TSRC", tags.isrc); // the recording's ISRC
    setUserText(tag, kAlbumId, {tags.musicBrainzAlbumId});
    setUserText(tag, kReleaseTrackId, {tags.musicBrainzReleaseTrackId});
    setRecordingId(tag, tags.musicBrainzTrackId);
    setUserText(tag, kArtistId, tags.musicBrainzArtistIds);
    setUserText(tag, kAlbumArtistId, tags.musicBrainzAlbumArtistIds);
    setUserText(tag, kDiscId, {tags.musicBrainzDiscId});
    setCover(tag, tags);
}

} // namespace platform
