// Ripping the demo disc through the face, one format at a time: check a track, choose the format on
// the format panel, save the settings, rip, answer the completion box; then the file is checked
// (WAV and FLAC bit-exact, the lossy formats decoded by FFmpeg), the hive holds the saved settings,
// and a restart brings them back.

#include "DemoDisc.h"
#include "EndToEndTest.h"
#include "FaceLayout.h"
#include "MediaFile.h"
#include "SettingsHive.h"
#include "Tools.h"
#include "support/FlacFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cmath>

namespace e2e {
namespace {

constexpr int kOggFormat = 4;
constexpr int kFlacFormat = 5; // the last of the six format options

struct RipCase {
    int format; // position of the format option, top to bottom
    const char* name; // for screenshots
    int row; // the track-list row that is checked
    const char* file; // the file the rip must leave
    const char* codec; // FFmpeg's name of the audio codec; empty for WAV, "flac" checked bit-exact
    qint64 bitRate; // expected bit rate of the stream, 0 when the format leaves it open
    bool tagged; // the file carries the disc's texts as tags
};

void PrintTo(const RipCase& c, std::ostream* out)
{
    *out << c.name;
}

class RipTest : public EndToEndTest, public ::testing::WithParamInterface<RipCase> {
protected:
    // Chooses constant bitrate and "96 Kbps" on the OGG panel, the list with the keyboard.
    void chooseOggConstant96()
    {
        ASSERT_TRUE(program().click(panel::oggConstantOption));
        const QImage closed = program().shot();
        ASSERT_TRUE(program().click(panel::oggConstantList));
        ASSERT_TRUE(waitUntil([&] { return program().shot() != closed; }, 2000)) << "the bitrate list does not open";
        ASSERT_TRUE(desktop().key({QStringLiteral("9"), QStringLiteral("Return")}));
    }

    void expectWavIsTheTrack(const QString& path, int track)
    {
        QFile wav(path);
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
        const QByteArray bytes = wav.readAll();
        ASSERT_GT(bytes.size(), 44);
        EXPECT_EQ(bytes.left(4), "RIFF");
        EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
        const QByteArray pcm = demodisc::trackPcm(track);
        EXPECT_EQ(bytes.size() - 44, pcm.size());
        EXPECT_TRUE(bytes.mid(44) == pcm) << "the WAV data is not the track's PCM";
    }

    void expectFlacIsTheTrack(const QString& path, int track)
    {
        const testing_support::FlacFile flac = testing_support::readFlac(path);
        ASSERT_EQ(flac.error, QString());
        EXPECT_EQ(flac.channels, 2u);
        EXPECT_EQ(flac.bitsPerSample, 16u);
        EXPECT_EQ(flac.sampleRate, 44100u);
        const QByteArray pcm = demodisc::trackPcm(track);
        EXPECT_EQ(flac.totalSamples, std::uint64_t(pcm.size() / 4));
        EXPECT_TRUE(flac.pcm == pcm) << "the FLAC file does not decode to the track's PCM";
        EXPECT_EQ(flac.md5.toHex(), QCryptographicHash::hash(pcm, QCryptographicHash::Md5).toHex());
    }
};

TEST_P(RipTest, RipsTheCheckedTrackInTheChosenFormatAndKeepsTheSavedSettings)
{
    const RipCase& c = GetParam();
    const QString tag = QString::fromLatin1(c.name);

    // The track panel lists the disc with its CD-TEXT artist and album.
    clickAndSettle(face::tracksButton);
    const QImage tracks = program().shot();
    EXPECT_GT(textPixels(tracks, panel::artistBox), 20) << "no artist shown";
    EXPECT_GT(textPixels(tracks, panel::albumBox), 20) << "no album shown";
    for (int row = 0; row < panel::kRowCount; ++row)
        EXPECT_GT(textPixels(tracks, panel::trackRow(row)), 20) << "row " << row << " is empty";
    EXPECT_EQ(textPixels(tracks, panel::trackRow(panel::kRowCount)), 0) << "a sixth row is listed";

    ASSERT_TRUE(program().click(panel::trackCheckBox(c.row)));
    const QRect box(panel::trackCheckBox(c.row) - QPoint(7, 7), QSize(15, 15));
    EXPECT_TRUE(waitUntil([&] { return !sameArea(program().shot(), tracks, box); }, 2000)) << "the box does not check";

    clickAndSettle(face::outputFormatButton);
    clickAndSettle(panel::formatOption(c.format));
    if (c.format == kOggFormat)
        chooseOggConstant96();
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(program().click(face::applyButton));
    QImage done;
    ASSERT_TRUE(program().answer(QStringLiteral("Done"), 5000, &done)) << "no \"Done\" box after Save settings";
    saveShot(done, QStringLiteral("rip-") + tag + QStringLiteral("-saved-box"));

    const QMap<QString, QString> saved = readSettings(home().hivePath());
    // The 18 designed values, "FLAC Level", "Online Lookups", "Test And Copy" and "Eject After Ripping".
    EXPECT_EQ(saved.size(), 22);
    EXPECT_EQ(saved.value(QStringLiteral("Eject After Ripping")), QStringLiteral("False"));
    EXPECT_EQ(saved.value(QStringLiteral("Online Lookups")), QStringLiteral("1"));
    EXPECT_EQ(saved.value(QStringLiteral("Test And Copy")), QStringLiteral("0"));
    EXPECT_EQ(saved.value(QStringLiteral("FLAC Level")), QStringLiteral("5"));
    EXPECT_EQ(saved.value(QStringLiteral("File Format")), QString::number(c.format));
    EXPECT_EQ(saved.value(QStringLiteral("Extract Path")), home().ripFolder());
    if (c.format == kOggFormat) {
        EXPECT_EQ(saved.value(QStringLiteral("OGG CBR Check")), QStringLiteral("True"));
        EXPECT_EQ(saved.value(QStringLiteral("OGG CBR Bitrate")), QStringLiteral("7")); // "96 Kbps"
    }
    QFile hive(home().hivePath());
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    const QByteArray hiveBytes = hive.readAll();
    hive.close();
    pause(300); // the face fades the pointer's caption in and out
    const QImage formatPanel = program().shot();
    saveShot(formatPanel, QStringLiteral("rip-") + tag + QStringLiteral("-format"));

    // Rip.
    ASSERT_TRUE(program().click(face::ripButton));
    const QString ripping = desktop().waitForWindow(QStringLiteral("^Ripping In Progress\\.\\.\\.$"), 5000);
    ASSERT_FALSE(ripping.isEmpty()) << "no ripping window";
    saveShot(program().shotWith(ripping), QStringLiteral("rip-") + tag + QStringLiteral("-ripping"));
    QImage completed;
    ASSERT_TRUE(program().answer(QStringLiteral("Ripping Completed"), 60000, &completed))
        << "no \"Ripping Completed\" box";
    saveShot(completed, QStringLiteral("rip-") + tag + QStringLiteral("-completed"));
    EXPECT_TRUE(desktop().waitForNoWindow(QStringLiteral("^Ripping In Progress\\.\\.\\.$"), 5000));

    // Exactly the checked track, in the chosen format, and the job's log naming it as ripped.
    const QDir folder(home().ripFolder());
    QStringList expectedFiles{QString::fromLatin1(c.file), QStringLiteral("Rip log.txt")};
    expectedFiles.sort();
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), expectedFiles);
    {
        QFile log(folder.filePath(QStringLiteral("Rip log.txt")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral(": ") + QString::fromLatin1(c.file) + QStringLiteral("\r\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("  Result: ripped\r\n"))) << text.toStdString();
    }
    const QString path = folder.filePath(QString::fromLatin1(c.file));
    ASSERT_TRUE(QFile::exists(path));
    if (*c.codec == '\0') {
        expectWavIsTheTrack(path, c.row);
    } else if (c.format == kFlacFormat) {
        expectFlacIsTheTrack(path, c.row);
        EXPECT_EQ(inspectMedia(path).codec, QString::fromLatin1(c.codec));
    } else {
        const MediaFile media = inspectMedia(path);
        EXPECT_EQ(media.codec, QString::fromLatin1(c.codec));
        if (c.bitRate > 0) {
            EXPECT_EQ(media.bitRate, c.bitRate);
        }
        EXPECT_NEAR(media.decodedSeconds, demodisc::trackSeconds(c.row), 0.2);
        if (c.tagged) {
            // What a music player shows: the disc's album and artist, the track's title and number.
            EXPECT_EQ(media.tags.value(QStringLiteral("title")), demodisc::trackTitle(c.row));
            EXPECT_EQ(media.tags.value(QStringLiteral("artist")), demodisc::performer());
            EXPECT_EQ(media.tags.value(QStringLiteral("album")), demodisc::title());
            EXPECT_TRUE(media.tags.value(QStringLiteral("track")).startsWith(QString::number(c.row + 1)));
        }
    }

    // After a restart the format panel shows the saved choice, and saving again stores the same.
    restartProgram();
    if (HasFatalFailure())
        return;
    clickAndSettle(face::outputFormatButton);
    EXPECT_TRUE(waitUntil([&] { return sameArea(program().shot(), formatPanel, panel::formatPanel); }, 2000))
        << "the format panel looks different after the restart";
    saveShot(program().shot(), QStringLiteral("rip-") + tag + QStringLiteral("-format-after-restart"));
    ASSERT_TRUE(program().click(face::applyButton));
    ASSERT_TRUE(program().answer(QStringLiteral("Done"), 5000));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    EXPECT_EQ(hive.readAll(), hiveBytes) << "the restarted program saved other settings";
}

INSTANTIATE_TEST_SUITE_P(Formats, RipTest,
                         ::testing::Values(RipCase{0, "ipod-default", 4, "TRACK5.mp3", "mp3", 128000, true},
                                           RipCase{1, "wav", 1, "TRACK2.WAV", "", 0, false},
                                           RipCase{2, "wma", 0, "TRACK1.WMA", "wmav2", 0, false},
                                           RipCase{3, "mp3", 4, "TRACK5.mp3", "mp3", 128000, true},
                                           RipCase{4, "ogg", 0, "TRACK1.ogg", "vorbis", 96000, true},
                                           RipCase{5, "flac", 2, "TRACK3.flac", "flac", 0, true}),
                         [](const ::testing::TestParamInfo<RipCase>& testInfo) {
                             std::string name = testInfo.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace e2e
