#include "platform/tags/VorbisFields.h"

#include "platform/tags/ImageShape.h"
#include "platform/tags/TagLibText.h"

namespace platform {
namespace {

QString numberText(int number)
{
    return number > 0 ? QString::number(number) : QString();
}

// The field `key` with each non-empty value, one field per value (a Vorbis comment repeats a field
// for several values); none when there is none.
void setFields(TagLib::Ogg::XiphComment& comment, const char* key, const QStringList& values)
{
    comment.removeFields(key);
    for (const QString& value : values) {
        if (!value.isEmpty())
            comment.addField(key, tagLibText(value), false);
    }
}

} // namespace

void fillVorbisComment(TagLib::Ogg::XiphComment& comment, const FileTags& tags, CoverPlace cover)
{
    setFields(comment, "TITLE", {tags.title});
    setFields(comment, "ARTIST", {tags.artist});
    setFields(comment, "ALBUMARTIST", {tags.albumArtist});
    setFields(comment, "ALBUM", {tags.album});
    setFields(comment, "GENRE", {tags.genre});
    setFields(comment, "DATE", {tags.year});
    // The number and the count apart, as players read them. Picard writes each count under a
    // second name as well (TOTALTRACKS, TOTALDISCS): one left by another tagger would contradict
    // ours, so it goes.
    setFields(comment, "TRACKNUMBER", {numberText(tags.trackNumber)});
    setFields(comment, "TRACKTOTAL", {numberText(tags.trackTotal)});
    setFields(comment, "DISCNUMBER", {numberText(tags.discNumber)});
    setFields(comment, "DISCTOTAL", {numberText(tags.discTotal)});
    comment.removeFields("TOTALTRACKS");
    comment.removeFields("TOTALDISCS");
    setFields(comment, "ISRC", {tags.isrc});
    // Picard's names (picard/formats/vorbis.py): its release track ID is MUSICBRAINZ_RELEASETRACKID
    // and the recording's ID MUSICBRAINZ_TRACKID.
    setFields(comment, "MUSICBRAINZ_ALBUMID", {tags.musicBrainzAlbumId});
    setFields(comment, "MUSICBRAINZ_RELEASETRACKID", {tags.musicBrainzReleaseTrackId});
    setFields(comment, "MUSICBRAINZ_TRACKID", {tags.musicBrainzTrackId});
    setFields(comment, "MUSICBRAINZ_ARTISTID", tags.musicBrainzArtistIds);
    setFields(comment, "MUSICBRAINZ_ALBUMARTISTID", tags.musicBrainzAlbumArtistIds);
    setFields(comment, "MUSICBRAINZ_DISCID", {tags.musicBrainzDiscId});
    // METADATA_BLOCK_PICTURE fields (TagLib keeps them as pictures, and writes each as the base64
    // text of a FLAC picture block, as the Xiph spec says), and the older, unofficial COVERART.
    comment.removeAllPictures();
    comment.removeFields("COVERART");
    comment.removeFields("COVERARTMIME");
    if (cover == CoverPlace::Comment) {
        if (std::unique_ptr<TagLib::FLAC::Picture> picture = frontCover(tags))
            comment.addPicture(picture.release()); // the comment owns it
    }
}

std::unique_ptr<TagLib::FLAC::Picture> frontCover(const FileTags& tags)
{
    if (tags.coverImage.isEmpty())
        return nullptr;
    auto picture = std::make_unique<TagLib::FLAC::Picture>();
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType(tagLibText(tags.coverMimeType));
    picture->setDescription(TagLib::String());
    const ImageShape shape = imageShape(tags.coverImage);
    picture->setWidth(shape.width);
    picture->setHeight(shape.height);
    picture->setColorDepth(shape.depth);
    picture->setNumColors(shape.colors);
    picture->setData(tagLibBytes(tags.coverImage));
    return picture;
}

} // namespace platform
