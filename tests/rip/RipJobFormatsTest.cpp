// A rip job built without a window, over the audio library double, in each of the six formats: the
// file the track's sink wrote, the file its step names and the file its rip-log entry names are
// one and the same.
#include "doubles/FakeAudioLibrary.h"
#include "doubles/RecordingMessageBoxes.h"
#include "doubles/RecordingTagWriter.h"
#include "platform/audio/modBass.h"
#include "rip/RipJob.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs a RipJob once per format, with plain callbacks standing in for the window, and compares the
// output name from three sides. The fixture puts a double with a three-track drive behind the bass
// calls, planFor makes the plan that both the job and rip::stepFor work from, and the test then
// reads the output folder, or the recorded call for WMA, and the rip log. The double must be
// installed before the job runs and taken out before it is destroyed.
constexpr int kTrackBytes = 50000;

struct FormatCase {
    const char* name;
    rip::RipFormat format;
};

// The table follows the values of rip::RipFormat, so a reordered or added enumerator needs the
// same change here. The suite takes its test names from it because the cases' own names repeat
// "mp3", and GoogleTest wants them unique.
std::string formatName(rip::RipFormat format)
{
    static const char* const names[] = {"Ipod", "Wav", "Wma", "Mp3", "Ogg", "Flac"};
    return names[int(format)];
}

void PrintTo(const FormatCase& formatCase, std::ostream* out)
{
    *out << formatCase.name;
}

class RipJobFormatsTest : public ::testing::TestWithParam<FormatCase> {
protected:
    // previous_ is declared last, so audio is already constructed when its address is installed.
    RipJobFormatsTest()
        : previous_(bass::installAudioLibrary(&audio))
    {
        fakes::FakeDrive drive;
        drive.trackLengths.assign(3, kTrackBytes);
        audio.drives = {drive};
    }
    ~RipJobFormatsTest() override { bass::installAudioLibrary(previous_); }

    rip::RipPlan planFor(rip::RipFormat format) const
    {
        rip::RipPlan plan;
        plan.folder = output.path();
        plan.format = format;
        plan.bitrate = QStringLiteral("128");
        plan.encoderKey = rip::encoderKeyFor(format, true);
        plan.wmaBitrate = 128000;
        return plan;
    }

    fakes::FakeAudioLibrary audio;
    fakes::RecordingMessageBoxes boxes;
    fakes::RecordingTagWriter tags;
    QTemporaryDir output;
    // Separate from output, so nothing written here can enter the listing the test compares.
    QTemporaryDir programFolder;
    shared::AppState state;

private:
    bass::AudioLibrary* previous_;
};

TEST_P(RipJobFormatsTest, TheFileWrittenTheStepsFileAndTheLogsFileAgree)
{
    const rip::RipPlan plan = planFor(GetParam().format);
    rip::Extractors extractors(state, {}, nullptr, programFolder.path());
    rip::RipJob job(state, extractors, plan, nullptr, programFolder.path());
    const int track = 2; // the third row, the disc's third track
    job.run({[] { return 3; },
             [](int row) {
                 return std::optional<rip::RipJobView::Row>({row, row == track});
             },
             [] { return false; },
             [](int) {},
             {}});

    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("1 Tracks have been Ripped to ") + output.path());
    const QString stepFile = QFileInfo(rip::stepFor(plan, track).outFile).fileName();
    QStringList written = QDir(output.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The double's WMA encoder makes no file: the file it was asked to write stands for it.
    for (const std::string& call : audio.callsStartingWith("BASS_WMA_EncodeOpenFile")) {
        // The path is the fourth argument: section takes everything after the third comma, so
        // commas in the path survive, then the closing parenthesis and the quotes go.
        const QString path =
            QString::fromStdString(call).section(QLatin1Char(','), 3).chopped(1).remove(QLatin1Char('"'));
        written.append(QFileInfo(path).fileName());
    }
    EXPECT_EQ(written, (QStringList{QStringLiteral("Rip log.txt"), stepFile}));
    QFile log(output.filePath(QStringLiteral("Rip log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const QRegularExpressionMatch entry = QRegularExpression(QStringLiteral("\r\nTrack 3: (\\S+)\r\n")).match(text);
    ASSERT_TRUE(entry.hasMatch()) << text.toStdString();
    EXPECT_EQ(entry.captured(1), stepFile);
    // The three could agree on a wrong name, so it is also pinned: row 2 gives TRACK3, with the
    // extension's exact case.
    EXPECT_EQ(stepFile, QStringLiteral("TRACK3.") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RipJobFormatsTest,
    ::testing::Values(FormatCase{"mp3", rip::RipFormat::Ipod}, FormatCase{"WAV", rip::RipFormat::Wav},
                      FormatCase{"WMA", rip::RipFormat::Wma}, FormatCase{"mp3", rip::RipFormat::Mp3},
                      FormatCase{"ogg", rip::RipFormat::Ogg}, FormatCase{"flac", rip::RipFormat::Flac}),
    [](const auto& testInfo) { return formatName(testInfo.param.format); });

} // namespace
