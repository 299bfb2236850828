// The FLAC encoder's owner on its own: PCM handed over in pieces of any size, what it leaves on disk
// when it is not finished, and what it says when it cannot start.
#include "platform/flac/FlacEncoder.h"
#include "platform/tags/TagWriter.h"
#include "support/FlacFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Stereo 16-bit audio that is not trivially predictable: two tones and a little noise.
QByteArray testAudio(int frames)
{
    QByteArray bytes;
    quint32 noise = 12345;
    for (int i = 0; i < frames; ++i) {
        noise = noise * 1103515245u + 12345u;
        const int left = int(8000 * std::sin(i * 0.031)) + int((noise >> 16) & 0x3F) - 32;
        const int right = int(12000 * std::sin(i * 0.017 + 1.0)) - 32768 / 4;
        for (const int sample : {left, right}) {
            bytes.append(char(sample & 0xFF));
            bytes.append(char((sample >> 8) & 0xFF));
        }
    }
    return bytes;
}

class FlacEncoderTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

TEST_F(FlacEncoderTest, PiecesOfAnySizeGiveTheSameAudioAndItsMd5)
{
    const QByteArray audio = testAudio(30000);
    platform::FlacEncoder encoder;
    ASSERT_TRUE(encoder.open(path("pieces.flac"), 8, 0)) << encoder.error().toStdString();
    // Pieces that split sample frames anywhere: 1, 2, 3, ... 97 bytes, over and over.
    qsizetype at = 0;
    for (int piece = 1; at < audio.size(); piece = piece % 97 + 1) {
        const qsizetype count = std::min<qsizetype>(piece, audio.size() - at);
        ASSERT_TRUE(encoder.write(audio.constData() + at, std::size_t(count))) << encoder.error().toStdString();
        at += count;
    }
    EXPECT_EQ(encoder.samplesWritten(), 30000u);
    ASSERT_TRUE(encoder.finish()) << encoder.error().toStdString();

    const testing_support::FlacFile flac = testing_support::readFlac(path("pieces.flac"));
    ASSERT_EQ(flac.error, QString());
    EXPECT_EQ(flac.totalSamples, 30000u); // no estimate was given: the count is written at the end
    EXPECT_TRUE(flac.pcm == audio);
    EXPECT_EQ(flac.md5.toHex(), QCryptographicHash::hash(audio, QCryptographicHash::Md5).toHex());
    EXPECT_LT(QFile(path("pieces.flac")).size(), audio.size()); // and it is compressed
}

// The tags written after the rip fit into the room the encoder leaves: the file is not rewritten
// (a 30 MB track would otherwise be copied once more), and its audio stays whole.
TEST_F(FlacEncoderTest, LeavesRoomForTheTagsSoTaggingChangesNoSize)
{
    const QByteArray audio = testAudio(44100);
    platform::FlacEncoder encoder;
    ASSERT_TRUE(encoder.open(path("TRACK1.flac"), 5, 44100)) << encoder.error().toStdString();
    ASSERT_TRUE(encoder.write(audio.constData(), std::size_t(audio.size())));
    ASSERT_TRUE(encoder.finish()) << encoder.error().toStdString();
    const qint64 size = QFile(path("TRACK1.flac")).size();

    platform::FileTags tags;
    tags.title = QStringLiteral("A title");
    tags.artist = tags.albumArtist = QStringLiteral("The Tamberlyn Ensemble");
    tags.album = QStringLiteral("Lanterns and Rivers");
    tags.trackNumber = 1;
    tags.trackTotal = 5;
    ASSERT_EQ(platform::tagLibWriter().writeTags(path("TRACK1.flac"), tags), std::nullopt);
    EXPECT_EQ(QFile(path("TRACK1.flac")).size(), size);
    const testing_support::FlacFile flac = testing_support::readFlac(path("TRACK1.flac"));
    ASSERT_EQ(flac.error, QString());
    EXPECT_TRUE(flac.pcm == audio);
}

TEST_F(FlacEncoderTest, AnEncoderThatGoesUnfinishedRemovesItsFile)
{
    const QByteArray audio = testAudio(10000);
    {
        platform::FlacEncoder encoder;
        ASSERT_TRUE(encoder.open(path("left.flac"), 5, 10000));
        ASSERT_TRUE(encoder.write(audio.constData(), std::size_t(audio.size())));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1); // the file being written
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    platform::FlacEncoder discarded;
    ASSERT_TRUE(discarded.open(path("discarded.flac"), 5, 0));
    discarded.discard();
    EXPECT_FALSE(QFile::exists(path("discarded.flac")));
    EXPECT_FALSE(discarded.write(audio.constData(), 4));
}

// Until finish() the file has another name in the same folder: a rip killed or failed midway never
// leaves a file under the track's name whose STREAMINFO claims the whole track.
TEST_F(FlacEncoderTest, TheFileHasItsNameOnlyOnceFinished)
{
    QFile old(path("TRACK1.flac"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older rip");
    old.close();
    const QByteArray audio = testAudio(20000);
    platform::FlacEncoder encoder;
    ASSERT_TRUE(encoder.open(path("TRACK1.flac"), 5, 44100)) << encoder.error().toStdString();
    ASSERT_TRUE(encoder.write(audio.constData(), std::size_t(audio.size())));
    // Whatever is being written, it is no FLAC file by name, and the older file is as it was.
    const QStringList during = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(during.size(), 2) << during.join(QLatin1Char(' ')).toStdString();
    for (const QString& name : during) {
        if (name != QLatin1String("TRACK1.flac")) {
            EXPECT_FALSE(name.endsWith(QLatin1String(".flac"))) << name.toStdString();
        }
    }
    QFile older(path("TRACK1.flac"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("an older rip"));

    ASSERT_TRUE(encoder.finish()) << encoder.error().toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("TRACK1.flac")});
    const testing_support::FlacFile flac = testing_support::readFlac(path("TRACK1.flac"));
    ASSERT_EQ(flac.error, QString());
    EXPECT_EQ(flac.totalSamples, 20000u);
    EXPECT_TRUE(flac.pcm == audio);
}

// The same for a writer killed (SIGKILL) in the middle of a track: nothing it leaves is named as the
// track's FLAC file.
TEST_F(FlacEncoderTest, AWriterKilledMidTrackLeavesNoFileUnderTheTracksName)
{
    QProcess child;
    child.start(QStringLiteral(TAMBERLYN_FLAC_WRITER), {path("TRACK1.flac")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray said;
    while (!said.contains("ready\n") && child.waitForReadyRead(20000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("ready\n")) << child.readAllStandardError().toStdString();
    ASSERT_FALSE(QDir(folder.path()).isEmpty()); // it was writing
    child.kill(); // SIGKILL: no destructor, no clean-up
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_FALSE(QFile::exists(path("TRACK1.flac")));
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
        EXPECT_FALSE(name.endsWith(QLatin1String(".flac"), Qt::CaseInsensitive)) << name.toStdString();
    }
}

TEST_F(FlacEncoderTest, WhatCannotStartSaysWhyAndLeavesNothing)
{
    platform::FlacEncoder encoder;
    EXPECT_FALSE(encoder.open(path("missing/x.flac"), 5, 0));
    EXPECT_EQ(encoder.systemError(), ENOENT);
    EXPECT_FALSE(encoder.error().isEmpty());

    for (const int level : {-1, 9}) {
        EXPECT_FALSE(encoder.open(path("level.flac"), level, 0)) << level;
        EXPECT_EQ(encoder.systemError(), 0);
        EXPECT_TRUE(encoder.error().contains(QString::number(level))) << encoder.error().toStdString();
        EXPECT_FALSE(QFile::exists(path("level.flac")));
    }
}

} // namespace
