// Writing tags into files made by the encoders the program uses (lame, oggenc, and libFLAC's flac),
// read back with FFmpeg's ffprobe, an independent reader: the tags come out as written, a second
// write replaces the first, and the audio is untouched. The MusicBrainz identifiers and the cover
// are read back frame by frame and field by field with TagLib's own classes, in the frames and
// fields MusicBrainz Picard reads them from. The failure cases run against the recording double as
// well, which must answer as the real writer does.

#include "platform/tags/TagWriter.h"
#include "doubles/RecordingTagWriter.h"
#include "platform/tags/Id3Frames.h"
#include "support/FileTraps.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

namespace {

struct Run {
    bool ok = false;
    QByteArray out;
};

// Runs a tool with an argument list (no shell) and waits at most 60 s.
Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, process.readAllStandardOutput()};
}

// Two seconds of a chord as a 16-bit stereo 44.1 kHz WAV file.
bool writeWav(const QString& path)
{
    constexpr int kFrames = 88200;
    QByteArray pcm(kFrames * 4, Qt::Uninitialized);
    for (int frame = 0; frame < kFrames; ++frame) {
        const double t = frame / 44100.0;
        const auto left = qint16(9000 * std::sin(2 * M_PI * 440 * t));
        const auto right = qint16(7000 * std::sin(2 * M_PI * 554.37 * t));
        qToLittleEndian(left, pcm.data() + frame * 4);
        qToLittleEndian(right, pcm.data() + frame * 4 + 2);
    }
    QByteArray header("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0data\0\0\0\0",
                      44);
    qToLittleEndian(quint32(pcm.size() + 36), header.data() + 4);
    qToLittleEndian(quint32(pcm.size()), header.data() + 40);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header + pcm) == header.size() + pcm.size();
}

// The tags ffprobe finds in the container and in the audio stream, keys in lower case.
QMap<QString, QString> readTags(const QString& path)
{
    const Run probe = run(QStringLiteral("ffprobe"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                           QStringLiteral("format_tags:stream_tags"), QStringLiteral("-of"),
                           QStringLiteral("default=noprint_wrappers=1"), path});
    QMap<QString, QString> tags;
    for (const QByteArray& line : probe.out.split('\n')) {
        const QString text = QString::fromUtf8(line);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (text.startsWith(QLatin1String("TAG:")) && equals > 4)
            tags.insert(text.mid(4, equals - 4).toLower(), text.mid(equals + 1));
    }
    return tags;
}

// The audio decoded to 16-bit PCM, as a digest.
QByteArray decodedDigest(const QString& path)
{
    const Run decode =
        run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
             QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
    if (!decode.ok || decode.out.isEmpty())
        return {};
    return QCryptographicHash::hash(decode.out, QCryptographicHash::Sha256);
}

struct EncoderCase {
    const char* name;
    const char* file;
    const char* tool;
    QStringList arguments; // <wav> and <out> stand for the input and output files
    const char* trackKey; // where the track number shows
    const char* trackText; // what it says
};

void PrintTo(const EncoderCase& encoderCase, std::ostream* out)
{
    *out << encoderCase.name;
}

class TagWriterTest : public ::testing::TestWithParam<EncoderCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        wav = folder.filePath(QStringLiteral("source.wav"));
        ASSERT_TRUE(writeWav(wav));
        out = folder.filePath(QString::fromLatin1(GetParam().file));
        QStringList arguments = GetParam().arguments;
        arguments.replaceInStrings(QStringLiteral("<wav>"), wav);
        arguments.replaceInStrings(QStringLiteral("<out>"), out);
        ASSERT_TRUE(run(QString::fromLatin1(GetParam().tool), arguments).ok) << GetParam().tool << " failed";
        ASSERT_TRUE(QFile::exists(out));
    }

    QTemporaryDir folder;
    QString wav;
    QString out;
};

TEST_P(TagWriterTest, TagsReadBackAsWrittenAndTheAudioIsUntouched)
{
    const QByteArray before = decodedDigest(out);
    ASSERT_FALSE(before.isEmpty());

    platform::FileTags tags;
    tags.title = QStringLiteral("Crème brûlée — Ünïcode");
    tags.artist = QStringLiteral("A Guest");
    tags.albumArtist = QStringLiteral("The Lamps");
    tags.album = QStringLiteral("Night Songs");
    tags.genre = QStringLiteral("Ambient");
    tags.year = QStringLiteral("2011");
    tags.trackNumber = 3;
    tags.trackTotal = 12;
    ASSERT_EQ(platform::tagLibWriter().writeTags(out, tags), std::nullopt);

    const QMap<QString, QString> read = readTags(out);
    EXPECT_EQ(read.value(QStringLiteral("title")), tags.title);
    EXPECT_EQ(read.value(QStringLiteral("artist")), tags.artist);
    EXPECT_EQ(read.value(QStringLiteral("album_artist"), read.value(QStringLiteral("albumartist"))), tags.albumArtist);
    EXPECT_EQ(read.value(QStringLiteral("album")), tags.album);
    EXPECT_EQ(read.value(QStringLiteral("genre")), tags.genre);
    EXPECT_EQ(read.value(QStringLiteral("date")), tags.year);
    EXPECT_EQ(read.value(QString::fromLatin1(GetParam().trackKey)), QString::fromLatin1(GetParam().trackText));
    EXPECT_EQ(decodedDigest(out), before) << "the audio changed";

    // A second write replaces the first: a file of a disc without texts keeps only its number.
    platform::FileTags numberOnly;
    numberOnly.trackNumber = 3;
    ASSERT_EQ(platform::tagLibWriter().writeTags(out, numberOnly), std::nullopt);
    const QMap<QString, QString> again = readTags(out);
    for (const char* key : {"title", "artist", "album_artist", "albumartist", "album", "genre", "date", "tracktotal"}) {
        EXPECT_FALSE(again.contains(QString::fromLatin1(key))) << key << " is still there";
    }
    EXPECT_EQ(again.value(QStringLiteral("track")), QStringLiteral("3"));
    EXPECT_EQ(decodedDigest(out), before) << "the audio changed";
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

platform::FileTags someTags()
{
    platform::FileTags tags;
    tags.title = QStringLiteral("A title long enough to need room of its own in the file");
    tags.artist = tags.albumArtist = QStringLiteral("The Tamberlyn Ensemble");
    tags.album = QStringLiteral("Lanterns and Rivers");
    tags.trackNumber = 3;
    tags.trackTotal = 12;
    return tags;
}

// The tags go into a copy beside the file, which then takes the file's name: the file as it was is
// never written in place (a reader that has it open still reads the untagged file, whole).
TEST_P(TagWriterTest, TagsGoIntoACopyThatTakesTheFilesName)
{
    const QByteArray before = bytesOf(out);
    const int reader = ::open(QFile::encodeName(out).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(platform::tagLibWriter().writeTags(out, someTags()), std::nullopt);
    QByteArray seen(before.size() + 65536, '\0');
    const ssize_t got = ::pread(reader, seen.data(), std::size_t(seen.size()), 0);
    ::close(reader);
    seen.resize(int(std::max<ssize_t>(got, 0)));
    EXPECT_TRUE(seen == before) << "the file was rewritten in place";
    EXPECT_EQ(readTags(out).value(QStringLiteral("title")), someTags().title);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "a copy was left behind"; // and source.wav
}

// A disk that takes no byte more than the file has: either the tags fit and the file is tagged and
// its audio unchanged, or the writer says it failed and the file is exactly as it was.
TEST_P(TagWriterTest, ADiskWithNoRoomLeftKeepsTheUntaggedFileWhole)
{
    const QByteArray before = bytesOf(out);
    const QByteArray audio = decodedDigest(out);
    std::optional<QString> result;
    {
        testing_support::FileSizeLimit limit(rlim_t(before.size()));
        result = platform::tagLibWriter().writeTags(out, someTags());
    }
    if (result) {
        EXPECT_TRUE(bytesOf(out) == before) << "a failed tagging changed the file";
    } else {
        EXPECT_EQ(decodedDigest(out), audio) << "tagging said it succeeded, and the audio changed";
        EXPECT_EQ(readTags(out).value(QStringLiteral("title")), someTags().title);
    }
    if (QString::fromLatin1(GetParam().name) == QLatin1String("Mp3")) { // lame's file has no room for tags
        EXPECT_TRUE(result.has_value());
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "a copy was left behind";
}

// The same on a real, nearly full disk (root only: a small tmpfs).
TEST_P(TagWriterTest, ANearlyFullDiskKeepsTheUntaggedFileWhole)
{
    const QString small = folder.filePath(QStringLiteral("small"));
    const testing_support::SmallDisk disk(small, 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const QString file = small + QLatin1Char('/') + QString::fromLatin1(GetParam().file);
    ASSERT_TRUE(QFile::copy(out, file));
    disk.fill(QStringLiteral("filler"));
    const QByteArray before = bytesOf(file);
    const std::optional<QString> result = platform::tagLibWriter().writeTags(file, someTags());
    EXPECT_TRUE(result.has_value()) << "a copy of the file cannot fit: the tags cannot have been written";
    EXPECT_TRUE(bytesOf(file) == before) << "the file changed";
    EXPECT_EQ(QDir(small).entryList(QDir::Files).size(), 2) << "a copy was left behind";
}

// An image of `width` x `height` pixels in `format` ("PNG", "JPG"): a gradient, or noise (which
// compresses badly: a large file).
QByteArray encodedImage(int width, int height, const char* format, bool noise = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb gradient = qRgb(x * 255 / width, y * 255 / height, 128);
            image.setPixel(x, y, noise ? QRgb(QRandomGenerator::global()->generate()) | 0xff000000u : gradient);
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QString fromTagLib(const TagLib::String& text)
{
    return QString::fromStdString(text.to8Bit(true));
}

QByteArray fromTagLib(const TagLib::ByteVector& bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

TagLib::ByteVector toTagLib(const QByteArray& bytes)
{
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

struct PictureRead {
    int type = -1; // as in ID3v2's APIC: 3 is the front cover
    QString mime;
    QString description;
    QByteArray data;
    int width = 0; // FLAC pictures only
    int height = 0;
    int depth = 0;
};

// What TagLib finds in a file, frame by frame or field by field.
struct FileRead {
    // MP3: the frame ID ("TPOS"), "TXXX:" and the frame's description, or "UFID:" and its owner;
    // Ogg and FLAC: the field's name. The values of every frame or field of that key, in order.
    QMap<QString, QStringList> fields;
    QMap<QString, int> frames; // MP3: how many frames of each key
    std::vector<PictureRead> pictures; // APIC frames, FLAC PICTURE blocks, METADATA_BLOCK_PICTURE
    int commentPictures = 0; // FLAC: pictures inside its Vorbis comment
};

PictureRead pictureOf(const TagLib::FLAC::Picture& picture)
{
    return {int(picture.type()),
            fromTagLib(picture.mimeType()),
            fromTagLib(picture.description()),
            fromTagLib(picture.data()),
            picture.width(),
            picture.height(),
            picture.colorDepth()};
}

void readComment(const TagLib::Ogg::XiphComment& comment, FileRead& read)
{
    for (const auto& [key, values] : comment.fieldListMap()) {
        for (const TagLib::String& value : values)
            read.fields[fromTagLib(key)] += fromTagLib(value);
    }
}

FileRead readBack(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    FileRead read;
    if (path.endsWith(QLatin1String(".mp3"))) {
        TagLib::MPEG::File file(name.constData(), false);
        TagLib::ID3v2::Tag* tag = file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr;
        for (TagLib::ID3v2::Frame* frame : tag ? tag->frameList() : TagLib::ID3v2::FrameList()) {
            QString key = QString::fromLatin1(fromTagLib(frame->frameID()));
            QStringList values;
            if (auto* user = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame)) {
                key += QLatin1Char(':') + fromTagLib(user->description());
                const TagLib::StringList fields = user->fieldList(); // the description first
                for (auto field = fields.begin(); field != fields.end(); ++field) {
                    if (field != fields.begin())
                        values += fromTagLib(*field);
                }
            } else if (auto* text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(frame)) {
                for (const TagLib::String& field : text->fieldList())
                    values += fromTagLib(field);
            } else if (auto* ufid = dynamic_cast<TagLib::ID3v2::UniqueFileIdentifierFrame*>(frame)) {
                key += QLatin1Char(':') + fromTagLib(ufid->owner());
                values += QString::fromLatin1(fromTagLib(ufid->identifier()));
            } else if (auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
                read.pictures.push_back({int(apic->type()), fromTagLib(apic->mimeType()),
                                         fromTagLib(apic->description()), fromTagLib(apic->picture()), 0, 0, 0});
                continue;
            }
            read.fields[key] += values;
            ++read.frames[key];
        }
    } else if (path.endsWith(QLatin1String(".flac"))) {
        TagLib::FLAC::File file(name.constData(), false);
        if (TagLib::Ogg::XiphComment* comment = file.hasXiphComment() ? file.xiphComment() : nullptr) {
            readComment(*comment, read);
            read.commentPictures = int(comment->pictureList().size());
        }
        for (const TagLib::FLAC::Picture* picture : file.pictureList())
            read.pictures.push_back(pictureOf(*picture));
    } else {
        TagLib::Ogg::Vorbis::File file(name.constData(), false);
        if (TagLib::Ogg::XiphComment* comment = file.tag()) {
            readComment(*comment, read);
            for (const TagLib::FLAC::Picture* picture : comment->pictureList())
                read.pictures.push_back(pictureOf(*picture));
        }
    }
    return read;
}

// The first attached picture as FFmpeg finds it (an independent reader of all three kinds).
QByteArray coverByFfmpeg(const QString& path)
{
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-c"), QStringLiteral("copy"),
                QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")})
        .out;
}

const QString kAlbumId = QStringLiteral("9e8b0a2c-4f3d-4a7e-9c1b-2d5e6f708192");
const QString kReleaseTrackId = QStringLiteral("0c3f1e2d-5b6a-4798-8a9b-c0d1e2f30415");
const QString kRecordingId = QStringLiteral("7a6b5c4d-3e2f-4101-9f8e-7d6c5b4a3928");
const QString kArtistIds[] = {QStringLiteral("11111111-2222-4333-8444-555555555555"),
                              QStringLiteral("66666666-7777-4888-9999-aaaaaaaaaaaa")};
const QString kAlbumArtistIds[] = {QStringLiteral("bbbbbbbb-cccc-4ddd-8eee-ffffffffffff"),
                                   QStringLiteral("12345678-9abc-4def-8123-456789abcdef")};
const QString kDiscId = QStringLiteral("lwHl8fGzJyLXQR33ug60E8jhf4k-");
const QString kIsrc = QStringLiteral("GBAYE9900123");

platform::FileTags allTags(const QByteArray& cover, const QString& mime)
{
    platform::FileTags tags = someTags();
    tags.genre = QStringLiteral("Ambient");
    tags.year = QStringLiteral("1999-05-01");
    tags.discNumber = 2;
    tags.discTotal = 3;
    tags.isrc = kIsrc;
    tags.musicBrainzAlbumId = kAlbumId;
    tags.musicBrainzReleaseTrackId = kReleaseTrackId;
    tags.musicBrainzTrackId = kRecordingId;
    tags.musicBrainzArtistIds = {kArtistIds[0], kArtistIds[1]};
    tags.musicBrainzAlbumArtistIds = {kAlbumArtistIds[0], kAlbumArtistIds[1]};
    tags.musicBrainzDiscId = kDiscId;
    tags.coverImage = cover;
    tags.coverMimeType = mime;
    return tags;
}

// Where MusicBrainz Picard keeps each of allTags()'s date, disc, ISRC and MusicBrainz identifiers.
QMap<QString, QStringList> picardFields(bool id3)
{
    if (id3)
        return {
            {QStringLiteral("TDRC"), {QStringLiteral("1999-05-01")}},
            {QStringLiteral("TPOS"), {QStringLiteral("2/3")}},
            {QStringLiteral("TSRC"), {kIsrc}},
            {QStringLiteral("TXXX:MusicBrainz Album Id"), {kAlbumId}},
            {QStringLiteral("TXXX:MusicBrainz Release Track Id"), {kReleaseTrackId}},
            {QStringLiteral("UFID:") + QLatin1String(platform::kMusicBrainzUfidOwner), {kRecordingId}},
            {QStringLiteral("TXXX:MusicBrainz Artist Id"), {kArtistIds[0], kArtistIds[1]}},
            {QStringLiteral("TXXX:MusicBrainz Album Artist Id"), {kAlbumArtistIds[0], kAlbumArtistIds[1]}},
            {QStringLiteral("TXXX:MusicBrainz Disc Id"), {kDiscId}},
        };
    return {
        {QStringLiteral("DATE"), {QStringLiteral("1999-05-01")}},
        {QStringLiteral("DISCNUMBER"), {QStringLiteral("2")}},
        {QStringLiteral("DISCTOTAL"), {QStringLiteral("3")}},
        {QStringLiteral("ISRC"), {kIsrc}},
        {QStringLiteral("MUSICBRAINZ_ALBUMID"), {kAlbumId}},
        {QStringLiteral("MUSICBRAINZ_RELEASETRACKID"), {kReleaseTrackId}},
        {QStringLiteral("MUSICBRAINZ_TRACKID"), {kRecordingId}},
        {QStringLiteral("MUSICBRAINZ_ARTISTID"), {kArtistIds[0], kArtistIds[1]}},
        {QStringLiteral("MUSICBRAINZ_ALBUMARTISTID"), {kAlbumArtistIds[0], kAlbumArtistIds[1]}},
        {QStringLiteral("MUSICBRAINZ_DISCID"), {kDiscId}},
    };
}

std::string shown(const QStringList& values)
{
    return values.join(QStringLiteral(" | ")).toStdString();
}

bool isMp3(const QString& path)
{
    return path.endsWith(QLatin1String(".mp3"));
}

TEST_P(TagWriterTest, MusicBrainzIdentifiersAndTheCoverGoWherePicardPutsThem)
{
    const QByteArray before = decodedDigest(out);
    const QByteArray cover = encodedImage(7, 5, "PNG");
    ASSERT_FALSE(cover.isEmpty());
    ASSERT_EQ(platform::tagLibWriter().writeTags(out, allTags(cover, QStringLiteral("image/png"))), std::nullopt);

    const FileRead read = readBack(out);
    const QMap<QString, QStringList> expected = picardFields(isMp3(out));
    for (auto field = expected.begin(); field != expected.end(); ++field) {
        EXPECT_EQ(shown(read.fields.value(field.key())), shown(field.value())) << field.key().toStdString();
        if (isMp3(out)) {
            EXPECT_EQ(read.frames.value(field.key()), 1) << field.key().toStdString() << ": one frame, as Picard";
        }
    }
    ASSERT_EQ(read.pictures.size(), 1u);
    const PictureRead& picture = read.pictures[0];
    EXPECT_EQ(picture.type, 3) << "the front cover";
    EXPECT_EQ(picture.mime, QStringLiteral("image/png"));
    EXPECT_EQ(picture.description, QString());
    EXPECT_TRUE(picture.data == cover) << "the picture's bytes differ";
    if (!isMp3(out)) { // a FLAC picture block says its size; an APIC frame does not
        EXPECT_EQ(picture.width, 7);
        EXPECT_EQ(picture.height, 5);
        EXPECT_EQ(picture.depth, 24);
    }
    EXPECT_EQ(read.commentPictures, 0) << "FLAC: the cover belongs in a PICTURE block only";
    EXPECT_TRUE(coverByFfmpeg(out) == cover) << "FFmpeg does not find the cover";
    EXPECT_EQ(readTags(out).value(QStringLiteral("title")), someTags().title);
    EXPECT_EQ(decodedDigest(out), before) << "the audio changed";
}

// A second write without identifiers or cover leaves none of those of the first.
TEST_P(TagWriterTest, EmptyFieldsRemoveThoseTheFileHeld)
{
    ASSERT_EQ(platform::tagLibWriter().writeTags(out, allTags(encodedImage(7, 5, "PNG"), QStringLiteral("image/png"))),
              std::nullopt);
    ASSERT_EQ(readBack(out).pictures.size(), 1u);
    if (!isMp3(out)) { // the counts under the names Picard writes besides ours, left by another tagger
        const QByteArray name = QFile::encodeName(out);
        const auto plant = [](TagLib::Ogg::XiphComment& comment) {
            comment.addField("TOTALTRACKS", "99");
            comment.addField("TOTALDISCS", "9");
        };
        if (out.endsWith(QLatin1String(".flac"))) {
            TagLib::FLAC::File file(name.constData(), false);
            plant(*file.xiphComment(true));
            ASSERT_TRUE(file.save());
        } else {
            TagLib::Ogg::Vorbis::File file(name.constData(), false);
            plant(*file.tag());
            ASSERT_TRUE(file.save());
        }
        ASSERT_TRUE(readBack(out).fields.contains(QStringLiteral("TOTALDISCS")));
    }
    platform::FileTags numberOnly;
    numberOnly.trackNumber = 3;
    ASSERT_EQ(platform::tagLibWriter().writeTags(out, numberOnly), std::nullopt);

    const FileRead read = readBack(out);
    for (const QString& key : picardFields(isMp3(out)).keys()) {
        EXPECT_FALSE(read.fields.contains(key)) << key.toStdString() << " is still there";
    }
    for (const char* key : {"TOTALTRACKS", "TOTALDISCS"}) {
        EXPECT_FALSE(read.fields.contains(QString::fromLatin1(key))) << key;
    }
    EXPECT_TRUE(read.pictures.empty()) << "the cover is still there";
    EXPECT_EQ(read.commentPictures, 0);
}

// Pictures put there by another tagger (a front and a back cover) give way to the one cover.
TEST_P(TagWriterTest, AFileThatHeldPicturesHoldsTheCoverAlone)
{
    const QByteArray front = encodedImage(4, 4, "PNG");
    const QByteArray back = encodedImage(6, 3, "PNG");
    {
        const QByteArray name = QFile::encodeName(out);
        const auto picture = [](const QByteArray& data, TagLib::FLAC::Picture::Type type) {
            auto* made = new TagLib::FLAC::Picture;
            made->setType(type);
            made->setMimeType("image/png");
            made->setData(toTagLib(data));
            return made; // owned by whatever it is added to
        };
        if (isMp3(out)) {
            TagLib::MPEG::File file(name.constData(), false);
            for (const auto& [data, type] : {std::pair(front, TagLib::ID3v2::AttachedPictureFrame::FrontCover),
                                             std::pair(back, TagLib::ID3v2::AttachedPictureFrame::BackCover)}) {
                auto* apic = new TagLib::ID3v2::AttachedPictureFrame;
                apic->setType(type);
                apic->setMimeType("image/png");
                apic->setDescription(type == TagLib::ID3v2::AttachedPictureFrame::FrontCover ? "front" : "back");
                apic->setPicture(toTagLib(data));
                file.ID3v2Tag(true)->addFrame(apic);
            }
            ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4));
        } else if (out.endsWith(QLatin1String(".flac"))) {
            TagLib::FLAC::File file(name.constData(), false);
            file.addPicture(picture(front, TagLib::FLAC::Picture::FrontCover));
            file.xiphComment(true)->addPicture(picture(back, TagLib::FLAC::Picture::BackCover));
            ASSERT_TRUE(file.save());
        } else {
            TagLib::Ogg::Vorbis::File file(name.constData(), false);
            file.tag()->addPicture(picture(front, TagLib::FLAC::Picture::FrontCover));
            file.tag()->addPicture(picture(back, TagLib::FLAC::Picture::BackCover));
            ASSERT_TRUE(file.save());
        }
    }
    const FileRead planted = readBack(out);
    ASSERT_EQ(planted.pictures.size() + std::size_t(planted.commentPictures), 2u) << "the pictures were not planted";

    const QByteArray cover = encodedImage(9, 8, "JPG");
    ASSERT_FALSE(cover.isEmpty());
    ASSERT_EQ(platform::tagLibWriter().writeTags(out, allTags(cover, QStringLiteral("image/jpeg"))), std::nullopt);
    const FileRead read = readBack(out);
    ASSERT_EQ(read.pictures.size(), 1u);
    EXPECT_EQ(read.commentPictures, 0);
    EXPECT_EQ(read.pictures[0].type, 3);
    EXPECT_EQ(read.pictures[0].mime, QStringLiteral("image/jpeg"));
    EXPECT_TRUE(read.pictures[0].data == cover);
    if (!isMp3(out)) {
        EXPECT_EQ(read.pictures[0].width, 9);
        EXPECT_EQ(read.pictures[0].height, 8);
        EXPECT_EQ(read.pictures[0].depth, 24);
    }
}

// The copy runs out of room in the middle of writing a large cover: the writer says so and the file
// is byte for byte what it was.
TEST_P(TagWriterTest, AFailureWhileWritingTheCoverLeavesTheFileAsItWas)
{
    const QByteArray cover = encodedImage(200, 200, "PNG", true);
    ASSERT_GT(cover.size(), 100000);
    const QByteArray before = bytesOf(out);
    std::optional<QString> result;
    {
        testing_support::FileSizeLimit limit(rlim_t(before.size() + cover.size() / 2));
        result = platform::tagLibWriter().writeTags(out, allTags(cover, QStringLiteral("image/png")));
    }
    EXPECT_TRUE(result.has_value()) << "half the cover's room cannot have been enough";
    EXPECT_TRUE(bytesOf(out) == before) << "a failed tagging changed the file";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2) << "a copy was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, TagWriterTest,
    ::testing::Values(
        EncoderCase{"Mp3", "TRACK3.mp3", "lame", {"--quiet", "-b", "128", "<wav>", "<out>"}, "track", "3/12"},
        EncoderCase{"Ogg", "TRACK3.ogg", "oggenc", {"--quiet", "-b", "96", "<wav>", "-o", "<out>"}, "track", "3"},
        EncoderCase{"Flac", "TRACK3.flac", "flac", {"--silent", "-5", "<wav>", "-o", "<out>"}, "track", "3"}),
    [](const ::testing::TestParamInfo<EncoderCase>& testInfo) { return std::string(testInfo.param.name); });

// Files that cannot take tags: the real writer and the double give the same reasons.
TEST(TagWriterFailures, TheRealWriterAndTheDoubleRefuseAlike)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAudio = folder.filePath(QStringLiteral("TRACK1.mp3"));
    QFile text(notAudio);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("encoded");
    text.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("TRACK2.ogg")));

    struct Case {
        QString path;
        std::optional<QString> reason; // the real writer's
        bool doubleAgrees; // the double checks only that the file is there
    };
    const std::vector<Case> cases{
        {folder.filePath(QStringLiteral("missing.mp3")), QStringLiteral("the file does not exist"), true},
        {folder.filePath(QStringLiteral("TRACK2.ogg")), QStringLiteral("it is not a file"), true},
        {notAudio, QStringLiteral("the file is not a readable MP3 file"), false},
    };
    platform::FileTags tags;
    tags.trackNumber = 1;
    fakes::RecordingTagWriter recording;
    for (const Case& c : cases) {
        EXPECT_EQ(platform::tagLibWriter().writeTags(c.path, tags), c.reason) << c.path.toStdString();
        if (c.doubleAgrees) {
            EXPECT_EQ(platform::writeTags(c.path, tags), c.reason) << c.path.toStdString();
        }
    }
    QFile after(notAudio);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "encoded") << "a file that is not audio was changed";
}

} // namespace
