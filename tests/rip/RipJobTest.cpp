// The rip job against the double: which tracks, which files, which calls, Stop and the count.
#include "platform/audio/modBass.h"
#include "rip/RipFixture.h"

#include <QCoreApplication>
#include <gmock/gmock.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Drives whole rip jobs through the main window and the rip window, with doubles recording the
// library calls and the message boxes. A test loads a disc, picks rows and often a format or
// folder, runs the job and reads the outcome from files, calls, boxes and the completion text.
// Hooks such as audio.afterGetData and boxes.whileOpen act in the middle of a job, which is how
// stops and failures are timed. They have to be set before runJob().
class RipJobTest : public testing_support::RipFixture { };

TEST_F(RipJobTest, LoadingSetsThePathLabelCreatesTheFolderAndMarksTheJob)
{
    startWithDisc(2);
    setFolder(output.filePath(QStringLiteral("new")));
    frmRipp& rip = ripWindow();
    EXPECT_TRUE(window->state.Ripping);
    EXPECT_EQ(rip.windowTitle(), QStringLiteral("Ripping In Progress..."));
    EXPECT_EQ(rip.lblRippingPath->Caption(), QStringLiteral("Ripping Path:") + output.filePath(QStringLiteral("new")));
    EXPECT_TRUE(QFileInfo(output.filePath(QStringLiteral("new"))).isDir());
    EXPECT_EQ(window->statusPoll().ripProgress(), rip.prgRipper);
    runJob();
    EXPECT_FALSE(window->state.Ripping);
}

TEST_F(RipJobTest, RipsTheCheckedRowsToFilesNamedAfterTheirTracks)
{
    startWithDisc(12);
    selectFormat(settings::kFormatWav);
    check({1, 10});
    QStringList labels;
    frmRipp& rip = ripWindow();
    // This runs after each read, and a track may take several, so a caption is kept only when it
    // differs from the last one.
    audio.afterGetData = [&](bass::HSTREAM) {
        if (labels.isEmpty() || labels.back() != rip.lblRip->Caption())
            labels.append(rip.lblRip->Caption());
    };
    runJob();
    EXPECT_EQ(labels, (QStringList{"Ripping Track Number:2", "Ripping Track Number:11"}));
    // 44 bytes is the WAV header in front of the data, so this size means a whole track. Rows
    // count from 0 and file names from 1: row 1 gives TRACK2.
    EXPECT_EQ(sizeOf("TRACK2.WAV"), kTrackBytes + 44);
    EXPECT_EQ(sizeOf("TRACK11.WAV"), kTrackBytes + 44);
    // The two tracks and the job's log, nothing else.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Rip log.txt", "TRACK11.WAV", "TRACK2.WAV"}));
    EXPECT_EQ(completion(), ripped(2));
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Ripping Completed"));
    EXPECT_EQ(boxes.shown.back().icon, platform::MessageIcon::Information);
    EXPECT_TRUE(window->trackPanel.frMain->isEnabled());
}

// One format, the settings to pick for it and the traces the job must leave. A case whose file has
// no characters skips the check of the folder's listing.
struct FormatCase {
    const char* name;
    int format;
    bool constant;
    const char* list; // the bit rate chosen in the mode's list
    std::string expectedCall; // the call that names the output, with <dir> for the folder
    const char* file = ""; // the one file the job leaves, when the double's calls do not name it
};

class RipFormatTest : public testing_support::RipFixture, public ::testing::WithParamInterface<FormatCase> { };

TEST_P(RipFormatTest, CallsTheFormatsExtractorWithItsArguments)
{
    startWithDisc(1);
    selectFormat(GetParam().format);
    settings::FormatPanel& f = window->formatPanel;
    (GetParam().constant ? f.optMP3CBR : f.optMP3VBR)->setChecked(true);
    (GetParam().constant ? f.optOGGCBR : f.optOGGVBR)->setChecked(true);
    // The rate goes into the lists of both modes, whichever is on. findText gives -1 for a text a
    // list does not have, which leaves that list without a selection.
    for (QComboBox* list : {f.cmbMP3CBitrate, f.cmbMP3VBitrate, f.cmbOGGCBitrate, f.cmbOGGVBitrate})
        list->setCurrentIndex(list->findText(QString::fromLatin1(GetParam().list)));
    f.cmbWMAEncodingBitrate->setCurrentIndex(f.cmbWMAEncodingBitrate->findText(QString::fromLatin1(GetParam().list)));
    check({0});
    runJob();

    std::string expected = GetParam().expectedCall;
    // The folder is temporary, so a case can only hold a placeholder; 5 is the placeholder's
    // length. Cases that name no path are used as they stand.
    if (const auto dir = expected.find("<dir>"); dir != std::string::npos)
        expected.replace(dir, 5, output.path().toStdString());
    EXPECT_THAT(audio.calls, ::testing::Contains(HasSubstr(expected)));
    if (*GetParam().file != '\0') {
        EXPECT_EQ(QDir(output.path()).entryList(QDir::Files),
                  (QStringList{QStringLiteral("Rip log.txt"), QString::fromLatin1(GetParam().file)}));
    }
    EXPECT_EQ(completion(), ripped(1));
}

// The iPod case picks 192 Kbps and still expects 128, which shows that the MP3 lists have no say
// in it. For MP3, constant mode becomes -b and variable mode --abr; for Ogg, constant mode adds
// --managed. WMA turns 192 Kbps into 192000.
INSTANTIATE_TEST_SUITE_P(
    Formats, RipFormatTest,
    ::testing::Values(
        FormatCase{"IpodIgnoresTheMp3Lists", settings::kFormatIpod, false, "192 Kbps",
                   "lame.exe -b 128 - \"<dir>/TRACK1.mp3\",0)"},
        FormatCase{"Mp3Constant", settings::kFormatMp3, true, "320 Kbps", "lame.exe -b 320 - \"<dir>/TRACK1.mp3\",0)"},
        FormatCase{"Mp3Variable", settings::kFormatMp3, false, "192 Kbps",
                   "lame.exe --abr 192 - \"<dir>/TRACK1.mp3\",0)"},
        FormatCase{"OggConstant", settings::kFormatOgg, true, "96 Kbps",
                   "oggenc.exe --managed -b 96 -  -o \"<dir>/TRACK1.ogg\",0)"},
        FormatCase{"OggVariable", settings::kFormatOgg, false, "128 Kbps",
                   "oggenc.exe -b 128 -  -o \"<dir>/TRACK1.ogg\",0)"},
        FormatCase{"Wma", settings::kFormatWma, true, "192 Kbps",
                   "BASS_WMA_EncodeOpenFile(44100,65536,192000,\"<dir>/TRACK1.WMA\")"},
        FormatCase{"Wav", settings::kFormatWav, true, "", "BASS_CD_StreamCreate(0,0,2359296)", "TRACK1.WAV"},
        FormatCase{"Flac", settings::kFormatFlac, true, "", "BASS_CD_StreamCreate(0,0,2359296)", "TRACK1.flac"}),
    [](const ::testing::TestParamInfo<FormatCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RipJobTest, AFolderEndingInTheSeparatorKeepsTheDoubledSeparator)
{
    startWithDisc(1);
    selectFormat(settings::kFormatMp3);
    setFolder(output.path() + QStringLiteral("/"));
    check({0});
    runJob();
    EXPECT_THAT(audio.calls, ::testing::Contains(HasSubstr(output.path().toStdString() + "//TRACK1.mp3\"")));
}

TEST_F(RipJobTest, StopBeforeTheFirstTrackRipsNothing)
{
    startWithDisc(3);
    check({0, 1, 2});
    // Set before the job begins, so it is already seen ahead of the first track; the completion
    // box still comes, with a count of 0.
    ripWindow().StopConfirmed = true;
    runJob();
    EXPECT_TRUE(audio.callsStartingWith("BASS_CD_StreamCreate").empty());
    EXPECT_EQ(completion(), ripped(0));
}

TEST_F(RipJobTest, StopClickedDuringTheWaitDoesNotCutTheNextJobShort)
{
    startWithDisc(2);
    selectFormat(settings::kFormatWav);
    check({0, 1});
    // Stop pressed and confirmed while the window waits its second: no extractor runs.
    ripWindow().cmdStop->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Are you sure?"));
    runJob();
    EXPECT_EQ(completion(), ripped(0));
    // Drops the first job, so the second starts from what the main window still holds. A cancel
    // request left there would show below as a short TRACK1.WAV.
    ripping.reset();

    // The next job rips its first track whole and counts it.
    boxes.shown.clear();
    runJob();
    EXPECT_EQ(sizeOf("TRACK1.WAV"), kTrackBytes + 44);
    EXPECT_EQ(sizeOf("TRACK2.WAV"), kTrackBytes + 44);
    EXPECT_EQ(completion(), ripped(2));
    EXPECT_FALSE(window->CancelRequested);
}

// The question box runs events while it is open, the window's timer among them.
TEST_F(RipJobTest, TheJobDoesNotStartWhileTheStopQuestionIsOpen)
{
    startWithDisc(2);
    selectFormat(settings::kFormatWav);
    check({0, 1});
    frmRipp& rip = ripWindow();
    rip.tmrRipp->start(0); // the second's wait, already over
    bool ranInsideTheQuestion = false;
    boxes.whileOpen = [&](const platform::MessageBoxRequest& request) {
        // Other boxes, such as the completion box of a job that did start, must not pump events or
        // overwrite the result.
        if (request.title != QStringLiteral("Are you sure?"))
            return;
        for (int pump = 0; pump < 10; ++pump)
            QCoreApplication::processEvents();
        // The question itself is the first box; a second one at this point would mean that the job
        // ran to its end inside it.
        ranInsideTheQuestion = boxes.shown.size() > 1;
    };
    rip.cmdStop->click(); // answered Yes
    boxes.whileOpen = nullptr;
    // The job starts from the timer here, not through runJob(). The limit of 100 rounds makes a
    // job that never ends fail the test rather than hang it.
    for (int pump = 0; pump < 100 && window->state.Ripping; ++pump)
        QCoreApplication::processEvents();
    EXPECT_FALSE(ranInsideTheQuestion);
    EXPECT_FALSE(window->state.Ripping);
    EXPECT_TRUE(audio.callsStartingWith("BASS_CD_StreamCreate").empty());
    EXPECT_FALSE(QFile::exists(outputFile("TRACK1.WAV")));
    EXPECT_EQ(completion(), ripped(0));
}

TEST_F(RipJobTest, StopDuringTheThirdTrackLeavesItShortAndStartsNoOther)
{
    startWithDisc(5);
    selectFormat(settings::kFormatWav);
    check({0, 1, 2, 3, 4});
    frmRipp& rip = ripWindow();
    audio.afterGetData = [&](bass::HSTREAM stream) {
        // Tracks count from 0 here, so 2 is the third. The Yes answer sets StopConfirmed, which
        // keeps later reads from asking again.
        if (audio.channels[stream].track == 2 && !rip.StopConfirmed)
            rip.cmdStop->click(); // answered Yes
    };
    runJob();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0],
              (platform::MessageBoxRequest{QStringLiteral("Are you sure that you want to cancel the ripping process?"),
                                           QStringLiteral("Are you sure?"), platform::MessageIcon::Question,
                                           platform::MessageButtons::YesNo}));
    // 44 header bytes and 20,000 of the track's 50,000: data read before the stop took effect
    // stays in the file.
    EXPECT_EQ(sizeOf("TRACK3.WAV"), 20044);
    EXPECT_FALSE(QFile::exists(outputFile("TRACK4.WAV")));
    EXPECT_FALSE(QFile::exists(outputFile("TRACK5.WAV")));
    EXPECT_EQ(completion(), ripped(2) + QStringLiteral("\r\n1 track stopped"));
    EXPECT_FALSE(window->CancelRequested);
}

TEST_F(RipJobTest, AnsweringNoLetsTheJobGoOn)
{
    startWithDisc(3);
    selectFormat(settings::kFormatWav);
    check({0, 1, 2});
    boxes.answers = {platform::MessageAnswer::No};
    frmRipp& rip = ripWindow();
    // A No leaves StopConfirmed unset, so it cannot serve as the guard here. This flag limits the
    // test to one click; otherwise each read would ask again.
    bool asked = false;
    audio.afterGetData = [&](bass::HSTREAM) {
        if (!asked) {
            asked = true;
            rip.cmdStop->click();
        }
    };
    runJob();
    EXPECT_EQ(sizeOf("TRACK1.WAV"), kTrackBytes + 44);
    EXPECT_EQ(completion(), ripped(3));
}

// A folder text the job must refuse. A function builds the text because the output folder is known
// only at run time; a lambda without captures converts to the plain pointer.
struct BadFolderCase {
    const char* name;
    QString (*folder)(const QString& output); // the folder text, from the private output folder
    bool needsNonRoot; // root may write anywhere
};

class RipBadFolderTest : public testing_support::RipFixture, public ::testing::WithParamInterface<BadFolderCase> { };

TEST_P(RipBadFolderTest, OneBoxBeforeAnyTrackAndNothingWritten)
{
    const BadFolderCase& c = GetParam();
    // Permission bits do not hold root back, so the locked folder would be writable and the case
    // would prove nothing.
    if (c.needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "root may write in any folder";
    startWithDisc(2);
    selectFormat(settings::kFormatWav);
    check({0, 1});
    QFile(output.filePath(QStringLiteral("a file"))).open(QIODevice::WriteOnly);
    QDir(output.path()).mkdir(QStringLiteral("locked"));
    QFile::setPermissions(output.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
    const QStringList before = QDir(output.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An empty folder joined with the separator gives /TRACK1.WAV, a file in the root folder, so
    // that folder is compared too.
    const QStringList rootBefore = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    setFolder(c.folder(output.path()));
    runJob();
    EXPECT_TRUE(audio.callsStartingWith("BASS_CD_StreamCreate").empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_THAT(boxes.shown[0].text.toStdString(), HasSubstr("Error #76\r\nPath not found"));
    EXPECT_EQ(QDir(output.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), rootBefore);
    EXPECT_TRUE(QDir(output.filePath(QStringLiteral("locked"))).isEmpty());
    EXPECT_FALSE(window->state.Ripping);
    QFile::setPermissions(output.filePath(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// MissingParent needs two new levels, while the job makes only the last one. EmbeddedNul covers a
// C string call that stops at the NUL: it would see the folder "cut", whose parent exists, and
// could create it.
INSTANTIATE_TEST_SUITE_P(
    Folders, RipBadFolderTest,
    ::testing::Values(
        BadFolderCase{"Empty", [](const QString&) { return QString(); }, false},
        BadFolderCase{"AFile", [](const QString& out) { return out + QStringLiteral("/a file"); }, false},
        BadFolderCase{"MissingParent", [](const QString& out) { return out + QStringLiteral("/no/such"); }, false},
        BadFolderCase{"EmbeddedNul",
                      [](const QString& out) { return out + QStringLiteral("/cut") + QChar(0) + QStringLiteral("/x"); },
                      false},
        BadFolderCase{"NotWritable", [](const QString& out) { return out + QStringLiteral("/locked"); }, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RipJobTest, FailedTracksAreNotCounted)
{
    startWithDisc(3);
    selectFormat(settings::kFormatWav);
    check({0, 1, 2});
    audio.afterGetData = [&](bass::HSTREAM stream) {
        // The first track's last read leaves its channel stopped. A failure set at that moment
        // spares the first track and hits the next open.
        if (audio.channels[stream].track == 0 && audio.channels[stream].state == bass::kActiveStopped)
            audio.streamCreateFailure = bass::kErrNoCd; // the next track cannot be opened
    };
    // The box for the failed track clears the failure, so the third track opens and is counted.
    boxes.whileOpen = [&](const platform::MessageBoxRequest&) { audio.streamCreateFailure = 0; };
    runJob();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0],
              (platform::MessageBoxRequest{QStringLiteral("Unable to Create CD Stream!"), QStringLiteral("Tamberlyn"),
                                           platform::MessageIcon::None, platform::MessageButtons::Ok}));
    EXPECT_FALSE(QFile::exists(outputFile("TRACK2.WAV")));
    EXPECT_EQ(completion(), ripped(2) + QStringLiteral("\r\n1 track failed"));
}

TEST_F(RipJobTest, AnEncoderThatCannotStartIsLoggedAndNamedInTheCompletionBox)
{
    startWithDisc(2);
    selectFormat(settings::kFormatIpod);
    check({0, 1});
    audio.encodeStartFailure = bass::kErrFileOpen;
    runJob();
    const QString log = programFolder.filePath(QStringLiteral("Errors.log"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Two lines, each ended by CR LF: splitting at LF leaves the CR on each and an empty third
    // piece. The number that ends a line is the row, counted from 0.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("Can't Open the File 2 occured when Velmora tried to play/convert: 0\r"));
    EXPECT_TRUE(lines[1].endsWith("Can't Open the File 2 occured when Velmora tried to play/convert: 1\r"));
    EXPECT_EQ(completion(),
              ripped(0) + QStringLiteral("\r\n2 tracks failed")
                  + QStringLiteral("\r\nSome tracks could not be encoded; the reasons are in ") + log);
}

TEST_F(RipJobTest, AnEncoderThatFailsAtTheEndIsLoggedToo)
{
    startWithDisc(1);
    selectFormat(settings::kFormatOgg);
    check({0});
    // The encoder starts and takes the track's data; the failure comes only when it is stopped, so
    // a track may not be counted before that has succeeded.
    audio.encodeStopFailure = bass::kErrCreate;
    runJob();
    EXPECT_TRUE(QFile::exists(programFolder.filePath(QStringLiteral("Errors.log"))));
    EXPECT_THAT(completion().toStdString(), HasSubstr("0 Tracks have been Ripped"));
}

// An encoder that ends well but leaves no file, or an empty one, failed.
class RipNoOutputTest : public testing_support::RipFixture, public ::testing::WithParamInterface<bool> { };

TEST_P(RipNoOutputTest, IsLoggedNotCountedAndNamedInTheCompletionBox)
{
    startWithDisc(1);
    selectFormat(settings::kFormatMp3);
    check({0});
    // An empty string makes the double leave a file of no bytes; a reset optional makes it leave
    // none.
    if (GetParam())
        audio.encodedOutput = std::string();
    else
        audio.encodedOutput.reset();
    runJob();
    QFile log(programFolder.filePath(QStringLiteral("Errors.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_THAT(log.readAll().toStdString(),
                HasSubstr("Couldn't create the file 33 occured when Velmora tried to play/convert: 0"));
    EXPECT_THAT(completion().toStdString(), HasSubstr("0 Tracks have been Ripped"));
    EXPECT_THAT(completion().toStdString(), HasSubstr("Errors.log"));
    // This holds for the empty output as well: a file of no bytes may not stay behind.
    EXPECT_FALSE(QFile::exists(outputFile("TRACK1.mp3")));
}

INSTANTIATE_TEST_SUITE_P(Outputs, RipNoOutputTest, ::testing::Values(false, true),
                         [](const auto& testInfo) { return std::string(testInfo.param ? "Empty" : "Missing"); });

TEST_F(RipJobTest, WmaWithoutABitrateShowsTheCodecBoxAndRipsNothing)
{
    audio.wmaRates.clear();
    startWithDisc(2);
    selectFormat(settings::kFormatWma);
    check({0, 1});
    runJob();
    // The codec box comes once for the two checked tracks, then the completion box.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_THAT(boxes.shown[0].text.toStdString(), ::testing::StartsWith("Error: Can't find a codec"));
    EXPECT_TRUE(audio.callsStartingWith("BASS_CD_StreamCreate").empty());
    EXPECT_EQ(completion(), ripped(0));
}

TEST_F(RipJobTest, AnEmptyListRipsNothingAndOutputComesBackAfterward)
{
    startWithDisc(0);
    runJob();
    EXPECT_EQ(completion(), ripped(0));
    // Opening the output device must be the last library call, even when there was nothing to rip.
    EXPECT_EQ(audio.calls.back(), "BASS_Init(1,44100,0,\"window\",null)");
}

} // namespace
