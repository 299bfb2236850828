// The rip command with the chosen format's encoder missing: one box naming the program and its
// Debian package, and nothing read from the disc, no folder made, no file written. With the encoder
// there (or a format that needs none) the rip goes ahead.
#include "RipFixture.h"

#include <QDir>
#include <gmock/gmock.h>

using ::testing::IsEmpty;
using ::testing::Not;

namespace {

class EncoderCheckTest : public testing_support::RipFixture {
protected:
    // The folder the job would make; the rip command opens the modal ripping window.
    QString newFolder() const { return output.filePath(QStringLiteral("Ripped")); }
    void rip(int format)
    {
        selectFormat(format);
        check({0, 1});
        setFolder(newFolder());
        boxes.shown.clear();
        clearCalls();
        window->Flash_FSCommand(QStringLiteral("IDC_FS_ExtractBtn"), QString());
    }
};

struct MissingCase {
    const char* name;
    int format;
    bool variableBitrate;
    const char* missing; // the program the double lacks; nullptr: WMA without FFmpeg's encoder
    const char* text;
};

class MissingEncoderTest : public EncoderCheckTest, public ::testing::WithParamInterface<MissingCase> { };

TEST_P(MissingEncoderTest, OneBoxAndNothingIsRead)
{
    if (GetParam().missing)
        audio.missingPrograms = {GetParam().missing};
    else
        audio.wmaRates.clear();
    startWithDisc(2);
    window->formatPanel.optMP3VBR->setChecked(GetParam().variableBitrate);
    window->formatPanel.optOGGVBR->setChecked(GetParam().variableBitrate);
    rip(GetParam().format);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              (platform::MessageBoxRequest{QString::fromUtf8(GetParam().text), QStringLiteral("Encoder missing"),
                                           platform::MessageIcon::Critical, platform::MessageButtons::Ok}));
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), IsEmpty());
    EXPECT_THAT(audio.callsStartingWith("BASS_ChannelGetData"), IsEmpty());
    EXPECT_FALSE(QFileInfo::exists(newFolder()));
    EXPECT_THAT(QDir(output.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), IsEmpty());
    EXPECT_FALSE(window->state.Ripping);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MissingEncoderTest,
    ::testing::Values(MissingCase{"Ipod", settings::kFormatIpod, false, "lame.exe",
                                  "The MP3 encoder \"lame\" was not found.\r\nInstall the Debian package \"lame\" "
                                  "and rip again."},
                      MissingCase{"Mp3Average", settings::kFormatMp3, true, "lame.exe",
                                  "The MP3 encoder \"lame\" was not found.\r\nInstall the Debian package \"lame\" "
                                  "and rip again."},
                      MissingCase{"Ogg", settings::kFormatOgg, false, "oggenc.exe",
                                  "The OGG encoder \"oggenc\" was not found.\r\nInstall the Debian package "
                                  "\"vorbis-tools\" and rip again."},
                      MissingCase{"Wma", settings::kFormatWma, false, nullptr,
                                  "The WMA encoder \"wmav2\" was not found.\r\nInstall the Debian package "
                                  "\"libavcodec59\" and rip again."}),
    [](const ::testing::TestParamInfo<MissingCase>& testInfo) { return std::string(testInfo.param.name); });

struct PresentCase {
    const char* name;
    int format;
    const char* file; // the first track's file
};

class PresentEncoderTest : public EncoderCheckTest, public ::testing::WithParamInterface<PresentCase> { };

// Only the chosen format's encoder counts: the others may be missing.
TEST_P(PresentEncoderTest, TheRipGoesAhead)
{
    audio.missingPrograms = {"oggenc.exe"};
    if (GetParam().format != settings::kFormatMp3)
        audio.missingPrograms.insert("lame.exe");
    startWithDisc(2);
    rip(GetParam().format);

    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(completion(), QStringLiteral("2 Tracks have been Ripped to ") + newFolder());
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), Not(IsEmpty()));
    EXPECT_TRUE(QFileInfo::exists(QDir(newFolder()).filePath(QString::fromLatin1(GetParam().file))));
}

INSTANTIATE_TEST_SUITE_P(Formats, PresentEncoderTest,
                         ::testing::Values(PresentCase{"Mp3", settings::kFormatMp3, "TRACK1.mp3"},
                                           PresentCase{"Wav", settings::kFormatWav, "TRACK1.WAV"},
                                           PresentCase{"Flac", settings::kFormatFlac, "TRACK1.flac"}),
                         [](const ::testing::TestParamInfo<PresentCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

} // namespace
