// The FLAC encoder's owner on its own: PCM handed over in pieces of any size, what it leaves on disk
// when it is not finished, and what it says when it cannot start.
#include "platform/flac/FlacEncoder.h"
#include "platform/tags/TagWriter.h"
#include "support/FlacFile.h"

#include <QCryptographicHash>
#include <QFile>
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
        EXPECT_TRUE(QFile::exists(path("left.flac")));
    }
    EXPECT_FALSE(QFile::exists(path("left.flac")));

    platform::FlacEncoder discarded;
    ASSERT_TRUE(discarded.open(path("discarded.flac"), 5, 0));
    discarded.discard();
    EXPECT_FALSE(QFile::exists(path("discarded.flac")));
    EXPECT_FALSE(discarded.write(audio.constData(), 4));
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
