// The face's commands against the audio library double: each command's effect, the exact-match
// rule, ignored args and the wrap-around of the track commands.
#include "platform/movie/MovieControl.h"
#include "support/MainWindowFixture.h"

#include <QCoreApplication>
#include <QQmlPropertyMap>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Sends command texts to the main window through Flash_FSCommand and checks what comes out:
// entries in audio.calls, boxes shown, the selected row and the stacking of the panels. The base
// fixture starts the window with one drive holding a five-track disc and empties the logs, so a
// test sees what its own commands cause. The SetVariable calls to the face land in the same log as
// the library calls, which lets a test check the order between the two. Calls are compared as
// text, so a changed argument fails a test just as a changed order does.
constexpr int kPlayFlags = 0x50000;

// Gives the log entry for a stream on drive 0. The track counts from 0 and the flags are printed
// in decimal, so streamCreate(2) is "BASS_CD_StreamCreate(0,2,327680)".
std::string streamCreate(int track)
{
    return "BASS_CD_StreamCreate(0," + std::to_string(track) + "," + std::to_string(kPlayFlags) + ")";
}

class MovieCommandsTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override
    {
        // The drive has to be in place before startWindow(), because the start enumerates the
        // drives and fills the track list from the disc.
        audio.drives = {discDrive(5)};
        ASSERT_TRUE(startWindow());
        // Starting up logs calls of its own. Without this, tests that match the whole log or look
        // at its first entry would see those too.
        clearCalls();
        boxes.shown.clear();
    }

    void send(const char* command, const char* args = "")
    {
        window->Flash_FSCommand(QString::fromLatin1(command), QString::fromLatin1(args));
    }

    // True when `panel` lies above the movie among the window's children.
    bool aboveMovie(QWidget* panel) const
    {
        // Qt keeps sibling widgets in stacking order in the parent's child list, with the topmost
        // last, so a higher index means nearer to the user. A widget that is not a direct child
        // gets index -1 and would count as below the movie.
        const QObjectList& children = window->children();
        return children.indexOf(panel) > children.indexOf(window->Flash);
    }

    QList<QWidget*> panels() const
    {
        // PanelCase::raisedPanel and the lists in ArgsIgnoredTest::Outcome depend on this order; a
        // panel inserted in the middle shifts the indices of the cases.
        return {window->trackPanel.frMain, window->cdDrivePanel.frCDInfo, window->formatPanel.frFileFormat,
                window->generalOptions.frGeneralOptions};
    }
};

// --- Panels --------------------------------------------------------------------------------------

struct PanelCase {
    const char* command;
    int raisedPanel; // index into panels(): 0 track, 1 CD drive, 2 format, 3 general
};

class PanelCommandTest : public MovieCommandsTest, public ::testing::WithParamInterface<PanelCase> { };

// Every panel is expected to be unhidden, and just the one at raisedPanel to lie above the movie.
// For "IDC_FS_output format" the four answers of aboveMovie() must be false, false, true, false.
// Each case gets a new window, so no panel is up from an earlier command.
TEST_P(PanelCommandTest, RaisesItsPanelAboveTheMovieAndLeavesTheOthersAsTheyWere)
{
    send(GetParam().command);
    const QList<QWidget*> all = panels();
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_FALSE(all[i]->isHidden()) << i;
        EXPECT_EQ(aboveMovie(all[i]), i == GetParam().raisedPanel) << i;
    }
}

// Index 3 comes twice because two different texts lead to the general options panel.
INSTANTIATE_TEST_SUITE_P(Commands, PanelCommandTest,
                         ::testing::Values(PanelCase{"IDC_FS_ShowExtract", 0}, PanelCase{"IDC_FS_CD Drive", 1},
                                           PanelCase{"IDC_FS_output format", 2}, PanelCase{"IDC_FS_ShowSettings", 3},
                                           PanelCase{"IDC_FS_General", 3}));

TEST_F(MovieCommandsTest, HideAndExtractHideAllFourPanelsUntilTheirShowCommand)
{
    for (const char* hide : {"IDC_FS_Hide", "IDC_FS_Extract"}) {
        // Two panels are brought up before hiding, so the hide command has to reach beyond the
        // panel shown last. In the second pass the format panel is still showing from the first.
        send("IDC_FS_CD Drive");
        send("IDC_FS_ShowExtract");
        send(hide);
        for (QWidget* panel : panels())
            EXPECT_TRUE(panel->isHidden()) << hide;
        // A show command brings back its own panel alone: the format panel reappears while the
        // track panel stays hidden.
        send("IDC_FS_output format");
        EXPECT_FALSE(window->formatPanel.frFileFormat->isHidden());
        EXPECT_TRUE(window->trackPanel.frMain->isHidden());
    }
}

// --- Track commands ------------------------------------------------------------------------------

struct TrackCase {
    const char* command;
    int selectedRow; // 1-based, as the face's user sees it
    int playedTrack; // -1: nothing is played
    int rowAfter; // 1-based
};

class TrackCommandTest : public MovieCommandsTest, public ::testing::WithParamInterface<TrackCase> { };

// The table counts rows from 1 while selectRow() and selectedRow() count from 0, hence the minus
// and plus 1. "IDC_FS_Next" on row 3 selects index 2, expects track 3 to be created and ends on
// index 3, which is row 4.
TEST_P(TrackCommandTest, PlaysTheTrackOfTheRowThenMovesTheSelection)
{
    window->selectRow(GetParam().selectedRow - 1);
    clearCalls();
    send(GetParam().command);
    const auto created = audio.callsStartingWith("BASS_CD_StreamCreate");
    if (GetParam().playedTrack < 0)
        EXPECT_THAT(created, IsEmpty());
    else
        EXPECT_THAT(created, ElementsAre(streamCreate(GetParam().playedTrack)));
    EXPECT_EQ(window->selectedRow() + 1, GetParam().rowAfter);
}

// The first two cases cover the wrap-around: next on the last row plays track 0 and selects row 1,
// previous on the first row plays track 4 and selects row 5. Play is the one command here that
// leaves the selection where it was.
INSTANTIATE_TEST_SUITE_P(FiveRows, TrackCommandTest,
                         ::testing::Values(TrackCase{"IDC_FS_Next", 5, 0, 1}, TrackCase{"IDC_FS_Previous", 1, 4, 5},
                                           TrackCase{"IDC_FS_Next", 3, 3, 4}, TrackCase{"IDC_FS_Previous", 3, 1, 2},
                                           TrackCase{"IDC_FS_Begin", 3, 0, 1}, TrackCase{"IDC_FS_End", 2, 4, 5},
                                           TrackCase{"IDC_FS_Play", 3, 2, 3}));

TEST_F(MovieCommandsTest, PlayInitialisesOutputThenResumesAPausedTrackOrRestartsThePlayingOne)
{
    // Index 1 is the second row, so the track expected below is 1.
    window->selectRow(1);
    send("IDC_FS_Play");
    // Play sets up the output again although start-up already did, and does so before any other
    // logged call.
    EXPECT_EQ(audio.calls.front(), "BASS_Init(1,44100,0,\"window\",null)");
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), ElementsAre(streamCreate(1)));

    // A paused channel makes the next play command resume it, with no new stream. The handle is
    // read from the window, since the test does not choose its value.
    send("IDC_FS_Pause");
    clearCalls();
    send("IDC_FS_Play");
    EXPECT_THAT(audio.callsStartingWith("BASS_ChannelResume"),
                ElementsAre("BASS_ChannelResume(" + std::to_string(window->PlaybackChannel) + ")"));
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), IsEmpty());

    clearCalls();
    send("IDC_FS_Play"); // playing now: starts the row's track again
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), ElementsAre(streamCreate(1)));
}

// Two separate conditions are covered: a filled list with no current row, then an empty list.
TEST_F(MovieCommandsTest, TrackCommandsDoNothingWithoutRowsOrWithoutASelection)
{
    const char* commands[] = {"IDC_FS_Begin", "IDC_FS_End", "IDC_FS_Play", "IDC_FS_Next", "IDC_FS_Previous"};
    window->trackPanel.lsTracks->setCurrentItem(nullptr);
    // Begin and End are left out of this round because they choose their row without regard to the
    // selection, so with rows present they would play.
    for (const char* command : {"IDC_FS_Play", "IDC_FS_Next", "IDC_FS_Previous"})
        send(command);
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), IsEmpty());

    // With no rows at all, even Begin and End have nothing to pick, so all five commands are sent.
    window->ClearTrackList();
    for (const char* command : commands)
        send(command);
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_StreamCreate"), IsEmpty());
}

TEST_F(MovieCommandsTest, StopPauseAndExtractActOnThePlaybackChannel)
{
    // An arbitrary handle, set directly, shows that the commands pass on the stored channel
    // without a track having been played.
    window->PlaybackChannel = 4711;
    const std::pair<const char*, const char*> cases[] = {
        {"IDC_FS_Stop", "BASS_ChannelStop(4711)"},
        {"IDC_FS_Pause", "BASS_ChannelPause(4711)"},
    };
    for (const auto& [command, call] : cases) {
        clearCalls();
        send(command);
        // The whole log is matched, so a command that made any further call would fail here.
        EXPECT_THAT(audio.calls, ElementsAre(call)) << command;
    }
}

TEST_F(MovieCommandsTest, ExtractStopsPlaybackThenRunsTheRipJobInTheModalRippingWindow)
{
    // The ripping window runs the event loop, and a tick of this timer in that time could put
    // position calls into the log.
    window->tmrPlaybackPosition->stop();
    window->PlaybackChannel = 4711;
    send("IDC_FS_ExtractBtn");
    ASSERT_FALSE(audio.calls.empty());
    // Playback must stop before the rip does anything else with the library. Just the first entry
    // is checked, since the job may log more after it.
    EXPECT_EQ(audio.calls.front(), "BASS_ChannelStop(4711)");
    ASSERT_EQ(boxes.shown.size(), 1u); // no row was checked
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("0 Tracks have been Ripped to ") + window->generalOptions.txtExtractPath->text());
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Ripping Completed"));
}

// --- Lock and door -------------------------------------------------------------------------------

struct LockCase {
    const char* command;
    bool lockedBefore;
};

class LockCommandTest : public MovieCommandsTest, public ::testing::WithParamInterface<LockCase> { };

// The new state is the opposite of what the drive reports, whichever text was sent. From an
// unlocked door the log must read: query, lock set to 1, lockFlag set to 1, door action 2. From a
// locked one, lock becomes 0 and the door action is 3.
TEST_P(LockCommandTest, TellsTheFaceTheAskedStateBeforeTheDoorCommand)
{
    audio.drives[0].doorLocked = GetParam().lockedBefore;
    send(GetParam().command);
    const bool lockNow = !GetParam().lockedBefore;
    EXPECT_THAT(
        audio.calls,
        ElementsAre("BASS_CD_DoorIsLocked(0)", std::string("SetVariable(_root.lock,") + (lockNow ? "1" : "0") + ")",
                    "SetVariable(_root.lockFlag,1)", std::string("BASS_CD_Door(0,") + (lockNow ? "2" : "3") + ")"));
    EXPECT_EQ(audio.drives[0].doorLocked, lockNow);
}

// Each text runs from both states because they all toggle: "IDC_FS_Unlock" on an unlocked door
// locks it.
INSTANTIATE_TEST_SUITE_P(ThreeTexts, LockCommandTest,
                         ::testing::Values(LockCase{"IDC_FS_lock", false}, LockCase{"IDC_FS_lock", true},
                                           LockCase{"IDC_FS_Unlock", false}, LockCase{"IDC_FS_Unlock", true},
                                           LockCase{"IDC_FS_unlock", false}, LockCase{"IDC_FS_unlock", true}));

TEST_F(MovieCommandsTest, DoorToggleDoesNothingOnALockedDoor)
{
    audio.drives[0].doorLocked = true;
    send("IDC_FS_OpenFiles");
    // The query is the sole call allowed: no door action, no stopped channel and no message to the
    // face.
    EXPECT_THAT(audio.calls, ElementsAre("BASS_CD_DoorIsLocked(0)"));
}

// The same command is sent twice. The first opens the door with action 1, stops the channel and
// empties the list; the second closes it with action 0 and reads the five tracks back.
TEST_F(MovieCommandsTest, DoorToggleOpensThenClosesAndRebuildsTheListEachTime)
{
    window->PlaybackChannel = 77;
    send("IDC_FS_OpenFiles");
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_Door("), ElementsAre("BASS_CD_Door(0,1)"));
    EXPECT_THAT(audio.callsStartingWith("BASS_ChannelStop"), ElementsAre("BASS_ChannelStop(77)"));
    EXPECT_EQ(window->rowCount(), 0);
    // ChangeStatus comes last in both directions, after the values that go with it.
    EXPECT_EQ(audio.calls.back(), "SetVariable(_root.ChangeStatus,1)");
    EXPECT_EQ(window->Flash->rootVariables()->value(QStringLiteral("PlayEnabled")).toString(), QStringLiteral("0"));

    clearCalls();
    send("IDC_FS_OpenFiles");
    EXPECT_THAT(audio.callsStartingWith("BASS_CD_Door("), ElementsAre("BASS_CD_Door(0,0)"));
    EXPECT_EQ(window->rowCount(), 5);
    EXPECT_THAT(audio.callsStartingWith("SetVariable"),
                ElementsAre("SetVariable(_root.PlayEnabled,1)", "SetVariable(_root.PreviousEnabled,1)",
                            "SetVariable(_root.NextEnabled,1)", "SetVariable(_root.BeginEnabled,1)",
                            "SetVariable(_root.EndEnabled,1)", "SetVariable(_root.StopEnabled,1)",
                            "SetVariable(_root.PauseEnabled,1)", "SetVariable(_root.ChangeStatus,1)"));
}

// --- Help, apply, close --------------------------------------------------------------------------

// The help command opens the help window: tests/help/HelpWindowTest.cpp.

TEST_F(MovieCommandsTest, ApplyConfirmsWithTheDoneBox)
{
    send("IDC_FS_Apply");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              (platform::MessageBoxRequest{QStringLiteral("Settings have been saved."), QStringLiteral("Done"),
                                           platform::MessageIcon::Information, platform::MessageButtons::Ok}));
}

TEST_F(MovieCommandsTest, CloseRunsTheShutdownSequence)
{
    // Shown first, so that the later check for an invisible window proves that the command closed
    // it.
    window->show();
    send("IDC_FS_Close");
    EXPECT_FALSE(window->isVisible());
    EXPECT_THAT(audio.calls, ElementsAre("BASS_CD_Door(0,3)", "BASS_Stop()", "BASS_Free()"));
}

TEST_F(MovieCommandsTest, MinimizeMinimisesTheWindow)
{
    window->show();
    send("IDC_FS_Minimize");
    // Window states are combined as flags, so the bit is tested instead of comparing the whole
    // value.
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
}

// --- Matching --------------------------------------------------------------------------------------

TEST_F(MovieCommandsTest, TextsThatDifferInCaseOrBlanksAreIgnored)
{
    window->PlaybackChannel = 5;
    // Several entries are one letter away from a real command. "IDC_FS_Lock" is a miss although
    // "IDC_FS_Unlock" and "IDC_FS_unlock" are both accepted, because just the lower-case
    // "IDC_FS_lock" exists.
    for (const char* miss : {"IDC_FS_play", "IDC_FS_Play ", " IDC_FS_Play", "idc_fs_Play", "IDC_FS_Lock",
                             "IDC_FS_CD drive", "IDC_FS_Output format", "IDC_FS_", "", "IDC_FS_Unknown"}) {
        send(miss);
    }
    EXPECT_THAT(audio.calls, IsEmpty());
    EXPECT_THAT(boxes.shown, IsEmpty());
    EXPECT_THAT(shell.opened, IsEmpty());
    for (QWidget* panel : panels())
        EXPECT_FALSE(aboveMovie(panel));
}

// Every command except the drag (which waits for the mouse) behaves the same with any args text.
class ArgsIgnoredTest : public MovieCommandsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // What one run leaves behind, in a form that two runs can be compared by. For boxes just the
    // number is kept, not their texts.
    struct Outcome {
        std::vector<std::string> calls;
        size_t boxes;
        QStringList opened;
        std::vector<bool> hidden;
        std::vector<bool> raised;
        int selectedRow;
        // The defaulted comparison covers each member, so a field added here takes part without
        // further code.
        bool operator==(const Outcome&) const = default;
    };

    // Starts a whole new window for each call, since a command such as lock or close changes state
    // that would otherwise leak into the second run. The checks in here are EXPECT, because
    // gtest's ASSERT macros need a function returning void.
    Outcome run(const char* args)
    {
        audio = fakes::FakeAudioLibrary{};
        audio.drives = {discDrive(5)};
        boxes.shown.clear();
        shell.opened.clear();
        EXPECT_TRUE(startWindow());
        // The desktop's answers to an earlier command (help's viewer) come from the event loop: they
        // are let through here, not inside the next command that runs events (the ripping window).
        QCoreApplication::processEvents();
        shell.opened.clear();
        window->tmrPlaybackPosition->stop(); // no poll ticks in the logs
        // The third of five rows, so neither next nor previous wraps around.
        window->selectRow(2);
        clearCalls();
        send(GetParam(), args);
        // The ripping window reads the track's position on a clock (its pace), as the poll does.
        std::vector<std::string> calls;
        for (const std::string& call : audio.calls) {
            // rfind with position 0 can match just at the start, which makes this a prefix test.
            // How many position calls occur depends on timing, so they would make two equal runs
            // differ.
            if (call.rfind("BASS_ChannelGetPosition", 0) != 0)
                calls.push_back(call);
        }
        Outcome outcome{calls, boxes.shown.size(), shell.opened, {}, {}, window->selectedRow()};
        for (QWidget* panel : panels()) {
            outcome.hidden.push_back(panel->isHidden());
            outcome.raised.push_back(aboveMovie(panel));
        }
        return outcome;
    }
};

TEST_P(ArgsIgnoredTest, SameOutcomeWithAndWithoutArgs)
{
    // The runs are compared with each other, not with fixed values, so this test alone does not
    // show that a command has any effect.
    const Outcome plain = run("");
    const Outcome withArgs = run("some args, 1 2 3");
    EXPECT_TRUE(plain == withArgs) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AllButDrag, ArgsIgnoredTest,
                         ::testing::Values("IDC_FS_Close", "IDC_FS_Minimize", "IDC_FS_Help", "IDC_FS_ShowExtract",
                                           "IDC_FS_Hide", "IDC_FS_Extract", "IDC_FS_ShowSettings", "IDC_FS_General",
                                           "IDC_FS_CD Drive", "IDC_FS_output format", "IDC_FS_lock", "IDC_FS_Unlock",
                                           "IDC_FS_unlock", "IDC_FS_ExtractBtn", "IDC_FS_Begin", "IDC_FS_End",
                                           "IDC_FS_Play", "IDC_FS_Stop", "IDC_FS_Pause", "IDC_FS_Next",
                                           "IDC_FS_Previous", "IDC_FS_OpenFiles", "IDC_FS_Settings", "IDC_FS_Apply"));

} // namespace
