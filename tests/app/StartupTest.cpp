// Start-up and shutdown of the main window against the audio library double.
#include "platform/controls/ValueTipSlider.h"
#include "support/MainWindowFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Starts the main window with the drives, volume, output result or face file prepared beforehand,
// then checks the boxes, the call log and the window's state. The preparation must come before
// startWindow(), which reads it all and returns whether the program goes on. Failed starts are
// recognised by a false result and by the absence of drive enumeration in the log. The shutdown
// tests empty the log after the start, so that closing can be matched call for call.
const char kStandard[] = "Error: Couldn't Initialize Digital Output, The program will not work correclty.\r\n"
                         "The sound device may not be installed correclty.\r\n";

struct FailureCase {
    int code;
    std::string text;
    // Both the expected result of startWindow() and the sign of whether the drives get enumerated.
    bool goesOn;
};

class AudioOutputFailureTest : public testing_support::MainWindowFixture,
                               public ::testing::WithParamInterface<FailureCase> { };

// One box appears in either outcome; what differs is what follows. Code 14 must return true and
// list the two tracks, code 1 must return false and leave the list empty.
TEST_P(AudioOutputFailureTest, ShowsTheCodesBoxThenGoesOnOrEnds)
{
    audio.drives = {discDrive(2)};
    audio.initFailure = GetParam().code;
    EXPECT_EQ(startWindow(), GetParam().goesOn);

    // Fatal on purpose: the lines below index the first box, which must exist.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.toStdString(), GetParam().text);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Digital output"));
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageIcon::Critical);
    EXPECT_EQ(boxes.shown[0].buttons, platform::MessageButtons::Ok);
    // Going on means the drives are enumerated; ending means nothing after the box.
    EXPECT_EQ(audio.callsStartingWith("BASS_CD_GetDriveDescription").empty(), !GetParam().goesOn);
    EXPECT_EQ(window->rowCount(), GetParam().goesOn ? 2 : 0);
}

// Codes 14 and 23 are the two that let the program continue, and 14 has a shorter text without the
// shared opening. Codes -1 and 2 differ just in the last name, so mixing them up would show.
INSTANTIATE_TEST_SUITE_P(
    Codes, AudioOutputFailureTest,
    ::testing::Values(FailureCase{1, std::string(kStandard) + "Error Code:BASS_ERROR_MEM", false},
                      FailureCase{3, std::string(kStandard) + "Error Code:BASS_ERROR_DRIVER", false},
                      FailureCase{6, std::string(kStandard) + "Error Code:BASS_ERROR_FORMAT", false},
                      FailureCase{14, "Error: Couldn't Initialize Digital Output.\r\nError Code:BASS_ERROR_ALREADY",
                                  true},
                      FailureCase{21, std::string(kStandard) + "Error Code:BASS_ERROR_NO3D", false},
                      FailureCase{23, std::string(kStandard) + "Error Code:BASS_ERROR_DEVICE", true},
                      FailureCase{-1, std::string(kStandard) + "Error Code:BASS_ERROR_UNKNOWN", false},
                      FailureCase{2, std::string(kStandard) + "Error Code:BASS_ERROR_UNKNOWN2", false}),
    [](const ::testing::TestParamInfo<FailureCase>& testInfo) {
        // gtest allows just letters, digits and underscores in test names, so the minus sign is
        // spelled out: -1 becomes "CodeMinus1".
        return "Code" + std::string(testInfo.param.code < 0 ? "Minus" : "")
            + std::to_string(std::abs(testInfo.param.code));
    });

class StartupTest : public testing_support::MainWindowFixture { };

// A face that is missing or that cannot be read: one box naming the file and why, then the end.
struct FaceCase {
    const char* name;
    const char* content; // null: no Main.swf at all
    const char* why;
};

class BrokenFaceTest : public testing_support::MainWindowFixture, public ::testing::WithParamInterface<FaceCase> { };

TEST_P(BrokenFaceTest, ShowsOneBoxNamingTheFileThenEnds)
{
    audio.drives = {discDrive(2)};
    const QString face = programFolder.filePath(QStringLiteral("Main.swf"));
    // The fixture's folder may already hold a face, so it is removed first; a case with null
    // content then runs with no file there.
    QFile::remove(face);
    if (GetParam().content) {
        QFile file(face);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    EXPECT_FALSE(startWindow());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_THAT(boxes.shown[0].text.toStdString(), ::testing::HasSubstr(face.toStdString()));
    EXPECT_THAT(boxes.shown[0].text.toStdString(), ::testing::HasSubstr(GetParam().why));
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageIcon::Critical);
    // The start must end at the face, before any drive is asked for its description.
    EXPECT_TRUE(audio.callsStartingWith("BASS_CD_GetDriveDescription").empty());
}

INSTANTIATE_TEST_SUITE_P(Faces, BrokenFaceTest,
                         ::testing::Values(FaceCase{"Missing", nullptr, "is missing"},
                                           FaceCase{"NotADocument", "\x00\x01 this is not a face {",
                                                    "cannot be shown"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(StartupTest, LoadsInOrderAndFillsTheWindowsState)
{
    audio.drives = {discDrive(3)};
    audio.volume = 80;
    ASSERT_TRUE(startWindow());
    EXPECT_THAT(boxes.shown, IsEmpty());

    // Output first, then the drives, the disc, and the volume.
    const auto& calls = audio.calls;
    // Gives the index of a call's first occurrence, or the size of the log when it is missing. A
    // missing call on the left of the comparisons below therefore fails them; a missing one on the
    // right would not, but the check of the last call ensures that BASS_GetVolume() is there.
    const auto position = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    EXPECT_EQ(calls.front(), "BASS_Init(1,44100,0,\"window\",null)");
    EXPECT_LT(position("BASS_CD_GetDriveDescription(0)"), position("BASS_GetVolume()"));
    EXPECT_LT(position("SetVariable(_root.ChangeStatus,1)"), position("BASS_GetVolume()"));
    // The last call of the load is the volume; asking the drive its name (for its own read offset
    // correction among the settings) changes nothing.
    std::vector<std::string> designed;
    // Copies the log without the identity queries, so they may come anywhere, even after the
    // volume, without failing the check.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(designed),
                 [](const std::string& call) { return call.rfind("BASS_CD_GetDriveIdentity", 0) != 0; });
    EXPECT_EQ(designed.back(), "BASS_GetVolume()");

    // The folder's path is made canonical because a temporary folder can be reached through a
    // symbolic link, while the current path is reported resolved.
    EXPECT_EQ(QDir::currentPath(), QDir(programFolder.path()).canonicalPath());
    // The slider holds the negated volume, so a library volume of 80 puts it at -80.
    EXPECT_EQ(window->trackPanel.SliderVolume->value(), -80);
    // This is the index of the last drive, not a count: one drive gives 0, and no drive gives -1.
    EXPECT_EQ(window->LastDriveIndex, 0);
    EXPECT_EQ(window->WmaTagNames.size(), 8u);
    EXPECT_EQ(window->WmaTagNames[0], QStringLiteral("Title"));
    EXPECT_EQ(window->WmaTagNames[1], QStringLiteral("Author"));
    EXPECT_EQ(window->WmaTagNames[2], QStringLiteral("WM/AlbumTitle"));
    EXPECT_EQ(window->WmaTagNames[6], QStringLiteral("WM/Genre"));
    EXPECT_EQ(window->WmaTagNames[7], QStringLiteral("WM/Year"));
    for (auto* slider :
         {window->trackPanel.SliderBalance, window->trackPanel.SliderPosition, window->trackPanel.SliderVolume})
        EXPECT_FALSE(slider->valueTipEnabled()) << slider->objectName().toStdString();
}

TEST_F(StartupTest, WithoutDrivesTheListStaysEmptyAndClosingSendsNoDoorCommand)
{
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(window->LastDriveIndex, -1);
    EXPECT_EQ(window->cdDrivePanel.cmbCDDrives->count(), 0);
    // DriveIndex is 0 even with no drive present, so it cannot tell whether one exists;
    // LastDriveIndex can.
    EXPECT_EQ(window->DriveIndex, 0);
    clearCalls();
    window->close();
    EXPECT_THAT(audio.calls, ElementsAre("BASS_Stop()", "BASS_Free()"));
}

class ShutdownTest : public testing_support::MainWindowFixture, public ::testing::WithParamInterface<int> { };

// Closing must send door action 3 to the drives in ascending order, then stop and free the
// library. With three drives the log is "BASS_CD_Door(0,3)", "BASS_CD_Door(1,3)",
// "BASS_CD_Door(2,3)", "BASS_Stop()", "BASS_Free()".
TEST_P(ShutdownTest, UnlocksEveryDriveFoundAtStartThenReleasesTheLibrary)
{
    for (int drive = 0; drive < GetParam(); ++drive)
        audio.drives.push_back(discDrive(1, 3 + drive));
    ASSERT_TRUE(startWindow());
    clearCalls();
    window->show();
    window->close();
    std::vector<std::string> expected;
    for (int drive = 0; drive < GetParam(); ++drive)
        expected.push_back("BASS_CD_Door(" + std::to_string(drive) + ",3)");
    expected.insert(expected.end(), {"BASS_Stop()", "BASS_Free()"});
    // The full log is compared, so the library must be released after the last door call and
    // nothing may follow.
    EXPECT_EQ(audio.calls, expected);
    EXPECT_FALSE(window->isVisible());
}

// Zero covers the empty loop, where just the two release calls remain; three shows that drives
// beyond the first are reached.
INSTANTIATE_TEST_SUITE_P(DriveCounts, ShutdownTest, ::testing::Values(0, 1, 3));

} // namespace
