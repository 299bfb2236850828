#include "platform/tags/TagWriter.h"

#include "platform/Replaceable.h"

#include <QFileInfo>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace platform {
namespace {

TagLib::String text(const QString& value)
{
    return TagLib::String(value.toStdString(), TagLib::String::UTF8);
}

QString trackText(const FileTags& tags, bool withTotal)
{
    QString number = QString::number(tags.trackNumber);
    if (withTotal && tags.trackTotal > 0)
        number += QLatin1Char('/') + QString::number(tags.trackTotal);
    return number;
}

// Sets an ID3v2 text frame to `value`, or removes it for an empty value.
void setFrame(TagLib::ID3v2::Tag& tag, const char* id, const QString& value)
{
    tag.removeFrames(id);
    if (value.isEmpty())
        return;
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(text(value));
    tag.addFrame(frame); // the tag owns the frame
}

void setComment(TagLib::Ogg::XiphComment& comment, const char* key, const QString& value)
{
    comment.removeFields(key);
    if (!value.isEmpty())
        comment.addField(key, text(value), true);
}

void fillComment(TagLib::Ogg::XiphComment& comment, const FileTags& tags)
{
    setComment(comment, "TITLE", tags.title);
    setComment(comment, "ARTIST", tags.artist);
    setComment(comment, "ALBUMARTIST", tags.albumArtist);
    setComment(comment, "ALBUM", tags.album);
    setComment(comment, "GENRE", tags.genre);
    setComment(comment, "DATE", tags.year);
    // Vorbis comments keep the number and the count apart, as players read them.
    setComment(comment, "TRACKNUMBER", tags.trackNumber > 0 ? trackText(tags, false) : QString());
    setComment(comment, "TRACKTOTAL", tags.trackTotal > 0 ? QString::number(tags.trackTotal) : QString());
}

// TagLib takes any file for one of its kind and would write a tag into it: the file must hold audio.
template<class File>
bool holdsAudio(File& file)
{
    return file.isValid() && file.audioProperties() && file.audioProperties()->lengthInMilliseconds() > 0;
}

const QString kUnreadable = QStringLiteral("the file is not a readable %1 file");
const QString kUnsaved = QStringLiteral("the tags could not be saved (the file may be read-only, or the disk full)");

std::optional<QString> writeMp3(const QByteArray& path, const FileTags& tags)
{
    TagLib::MPEG::File file(path.constData(), true);
    if (!holdsAudio(file))
        return kUnreadable.arg(QStringLiteral("MP3"));
    TagLib::ID3v2::Tag& tag = *file.ID3v2Tag(true);
    setFrame(tag, "TIT2", tags.title);
    setFrame(tag, "TPE1", tags.artist);
    setFrame(tag, "TPE2", tags.albumArtist);
    setFrame(tag, "TALB", tags.album);
    setFrame(tag, "TCON", tags.genre);
    setFrame(tag, "TDRC", tags.year);
    setFrame(tag, "TRCK", tags.trackNumber > 0 ? trackText(tags, true) : QString());
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4))
        return kUnsaved;
    return std::nullopt;
}

template<class File>
std::optional<QString> writeComment(const QByteArray& path, const FileTags& tags, const QString& kind)
{
    File file(path.constData(), true);
    if (!holdsAudio(file))
        return kUnreadable.arg(kind);
    TagLib::Ogg::XiphComment* comment = nullptr;
    if constexpr (std::is_same_v<File, TagLib::FLAC::File>)
        comment = file.xiphComment(true);
    else
        comment = file.tag();
    if (!comment)
        return kUnreadable.arg(kind);
    fillComment(*comment, tags);
    if (!file.save())
        return kUnsaved;
    return std::nullopt;
}

class TagLibWriter final : public TagWriter {
public:
    std::optional<QString> writeTags(const QString& path, const FileTags& tags) override
    {
        const QFileInfo info(path);
        if (!info.exists())
            return QStringLiteral("the file does not exist");
        if (!info.isFile())
            return QStringLiteral("it is not a file");
        if (!info.isWritable())
            return QStringLiteral("the file cannot be written");
        const QByteArray name = QFile::encodeName(path);
        const QString suffix = info.suffix().toLower();
        if (suffix == QLatin1String("mp3"))
            return writeMp3(name, tags);
        if (suffix == QLatin1String("ogg"))
            return writeComment<TagLib::Ogg::Vorbis::File>(name, tags, QStringLiteral("Ogg Vorbis"));
        if (suffix == QLatin1String("flac"))
            return writeComment<TagLib::FLAC::File>(name, tags, QStringLiteral("FLAC"));
        return QStringLiteral("files of this kind carry no tags");
    }
};

TagLibWriter& theTagLibWriter()
{
    static TagLibWriter writer;
    return writer;
}

Replaceable<TagWriter>& current()
{
    static Replaceable<TagWriter> service(theTagLibWriter());
    return service;
}

} // namespace

std::optional<QString> writeTags(const QString& path, const FileTags& tags)
{
    return current().get().writeTags(path, tags);
}

TagWriter* installTagWriter(TagWriter* writer)
{
    return current().install(writer);
}

TagWriter& tagLibWriter()
{
    return theTagLibWriter();
}

} // namespace platform
