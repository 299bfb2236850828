#include "platform/tags/TagWriter.h"

#include "platform/Replaceable.h"
#include "platform/files/OutputFile.h"
#include "platform/tags/DescriptorStream.h"
#include "platform/tags/Id3Frames.h"
#include "platform/tags/VorbisFields.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/vorbisfile.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// TagLib takes any file for one of its kind and would write a tag into it: the file must hold audio.
template<class File>
bool holdsAudio(File& file)
{
    return file.isValid() && file.audioProperties() && file.audioProperties()->lengthInMilliseconds() > 0;
}

const QString kUnreadable = QStringLiteral("the file is not a readable %1 file");
const QString kUnsaved = QStringLiteral("the tags could not be saved (the file may be read-only, or the disk full)");

QString unsavedBecause(int error)
{
    return QStringLiteral("the tags could not be saved: ") + QString::fromStdString(files::describe(error));
}

std::optional<QString> writeMp3(TagLib::IOStream& stream, const FileTags& tags)
{
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true);
    if (!holdsAudio(file))
        return kUnreadable.arg(QStringLiteral("MP3"));
    fillId3Tag(*file.ID3v2Tag(true), tags);
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4))
        return kUnsaved;
    return std::nullopt;
}

// A FLAC or Ogg Vorbis file over `stream`, its audio properties read.
template<class File>
File openComment(TagLib::IOStream& stream)
{
    if constexpr (std::is_same_v<File, TagLib::FLAC::File>)
        return File(&stream, TagLib::ID3v2::FrameFactory::instance(), true);
    else
        return File(&stream, true);
}

template<class File>
std::optional<QString> writeComment(TagLib::IOStream& stream, const FileTags& tags, const QString& kind)
{
    File file = openComment<File>(stream);
    if (!holdsAudio(file))
        return kUnreadable.arg(kind);
    TagLib::Ogg::XiphComment* comment = nullptr;
    if constexpr (std::is_same_v<File, TagLib::FLAC::File>)
        comment = file.xiphComment(true);
    else
        comment = file.tag();
    if (!comment)
        return kUnreadable.arg(kind);
    if constexpr (std::is_same_v<File, TagLib::FLAC::File>) {
        fillVorbisComment(*comment, tags, CoverPlace::Blocks);
        file.removePictures();
        if (std::unique_ptr<TagLib::FLAC::Picture> picture = frontCover(tags))
            file.addPicture(picture.release()); // the file owns it
    } else {
        fillVorbisComment(*comment, tags, CoverPlace::Comment);
    }
    if (!file.save())
        return kUnsaved;
    return std::nullopt;
}

// Copies the whole of `from` into `to` (both at their starts): a clone of its blocks where the file
// system shares them, else a copy in the kernel, else through a buffer. 0 or the system's error.
int copyContents(int from, int to)
{
    if (::ioctl(to, FICLONE, from) == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0)
            return 0;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP)
            break; // not for these files: on through a buffer, from where the kernel stopped
        return errno;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (const int error = files::writeAll(to, buffer.data(), std::size_t(n)))
            return error;
    }
}

// Tags the file `name` through a copy beside it that takes its name once tagged and on disk: the
// file itself is never written, so a failure (a full disk, a kill) leaves it whole and untagged.
template<class Write>
std::optional<QString> tagThroughACopy(const std::string& name, Write write)
{
    files::FileHandle original(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info { };
    if (!original || ::fstat(original.get(), &info) != 0)
        return QStringLiteral("the file cannot be read");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a file");
    files::Temporary copy = files::createBeside(name);
    if (!copy.file)
        return unsavedBecause(copy.error);
    const auto fail = [&](std::optional<QString> reason) {
        files::removeIfSame(copy.path, copy.file.get());
        return reason;
    };
    if (const int error = copyContents(original.get(), copy.file.get()))
        return fail(unsavedBecause(error));
    original.reset();
    ::fchmod(copy.file.get(), info.st_mode & 07777); // the file's own permissions, as far as allowed
    DescriptorStream stream(copy.file.get(), copy.path);
    if (const std::optional<QString> refused = write(stream))
        return fail(refused);
    if (stream.failure() != 0)
        return fail(unsavedBecause(stream.failure()));
    if (const int error = files::syncData(copy.file.get()))
        return fail(unsavedBecause(error));
    if (const int error = files::moveInto(copy.path, name))
        return fail(unsavedBecause(error));
    return std::nullopt;
}

class TagLibWriter final : public TagWriter {
public:
    std::optional<QString> writeTags(const QString& path, const FileTags& tags) override
    {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return QStringLiteral("the file does not exist");
        if (info.isSymLink() || !info.isFile())
            return QStringLiteral("it is not a file");
        if (!info.isWritable())
            return QStringLiteral("the file cannot be written");
        const std::string name = QFile::encodeName(path).toStdString();
        const QString suffix = info.suffix().toLower();
        if (suffix == QLatin1String("mp3"))
            return tagThroughACopy(name, [&](TagLib::IOStream& stream) { return writeMp3(stream, tags); });
        if (suffix == QLatin1String("ogg"))
            return tagThroughACopy(name, [&](TagLib::IOStream& stream) {
                return writeComment<TagLib::Ogg::Vorbis::File>(stream, tags, QStringLiteral("Ogg Vorbis"));
            });
        if (suffix == QLatin1String("flac"))
            return tagThroughACopy(name, [&](TagLib::IOStream& stream) {
                return writeComment<TagLib::FLAC::File>(stream, tags, QStringLiteral("FLAC"));
            });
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
