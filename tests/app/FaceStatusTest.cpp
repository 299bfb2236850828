// What the face is told of the player's state beyond the designed variables: "_root.PlayState" and
// "_root.DiscTitle", each sent when it changes and not on every poll tick; the designed ten as
// they were.
#include "platform/audio/modBass.h"
#include "platform/movie/MovieControl.h"
#include "support/MainWindowFixture.h"

#include <QQmlPropertyMap>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class FaceStatusTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override
    {
        fakes::FakeDrive drive = discDrive(3);
        drive.cdText = std::string("TITLE0=Best Of\0PERFORMER0=The Band\0\0", 37);
        audio.drives = {drive};
        ASSERT_TRUE(startWindow());
        window->tmrPlaybackPosition->stop();
        tick();
        clearCalls();
    }

    void tick() { window->tmrPlaybackPosition_Timer(); }

    // The values sent to `variable` since the last clear.
    std::vector<std::string> sent(const std::string& variable) const
    {
        std::vector<std::string> values;
        const std::string prefix = "SetVariable(" + variable + ",";
        for (const std::string& call : audio.calls) {
            if (call.rfind(prefix, 0) == 0)
                values.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
        }
        return values;
    }

    std::string state() const
    {
        return window->Flash->rootVariables()->value(QStringLiteral("PlayState")).toString().toStdString();
    }
};

TEST_F(FaceStatusTest, TheStateIsSentWhenItChangesAndOnlyThen)
{
    EXPECT_EQ(state(), "stopped");
    EXPECT_EQ(window->Flash->rootVariables()->value(QStringLiteral("DiscTitle")).toString(),
              QStringLiteral("The Band \u2013 Best Of"));

    window->Flash_FSCommand(QStringLiteral("IDC_FS_Play"), QString());
    tick();
    EXPECT_THAT(sent("_root.PlayState"), ElementsAre("playing"));
    clearCalls();
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_THAT(sent("_root.PlayState"), IsEmpty()) << "sent again without a change";
    EXPECT_THAT(sent("_root.DiscTitle"), IsEmpty());

    window->Flash_FSCommand(QStringLiteral("IDC_FS_Pause"), QString());
    tick();
    EXPECT_THAT(sent("_root.PlayState"), ElementsAre("paused"));
    window->Flash_FSCommand(QStringLiteral("IDC_FS_Play"), QString());
    tick();
    window->Flash_FSCommand(QStringLiteral("IDC_FS_Stop"), QString());
    tick();
    EXPECT_THAT(sent("_root.PlayState"), ElementsAre("paused", "playing", "stopped"));
}

TEST_F(FaceStatusTest, AnOpenTrayAndAMissingDiscAreToldAndTheTitleGoes)
{
    window->Flash_FSCommand(QStringLiteral("IDC_FS_OpenFiles"), QString());
    tick();
    EXPECT_THAT(sent("_root.PlayState"), ElementsAre("trayOpen"));
    EXPECT_THAT(sent("_root.DiscTitle"), ElementsAre(""));

    // The tray closes on an empty drive: no disc, and the poll's rebuilds send nothing new.
    clearCalls();
    audio.drives[0].ready = false;
    window->Flash_FSCommand(QStringLiteral("IDC_FS_OpenFiles"), QString());
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_THAT(sent("_root.PlayState"), ElementsAre("noDisc"));
    EXPECT_THAT(sent("_root.DiscTitle"), IsEmpty());
    // The designed variables go on as designed: the eight of the rebuild on every tick.
    EXPECT_EQ(sent("_root.PlayEnabled").size(), 6u);
    EXPECT_EQ(sent("_root.ChangeStatus").size(), 6u);

    // The disc comes back: its title and "stopped".
    clearCalls();
    audio.drives[0].ready = true;
    tick();
    EXPECT_THAT(sent("_root.PlayState"), ElementsAre("stopped"));
    EXPECT_THAT(sent("_root.DiscTitle"), ElementsAre("The Band \u2013 Best Of"));
}

TEST_F(FaceStatusTest, TheTitleFollowsWhatTheUserTypes)
{
    window->trackPanel.txtCDAlbum->setText(QStringLiteral("Greatest"));
    Q_EMIT window->trackPanel.txtCDAlbum->textEdited(QStringLiteral("Greatest"));
    tick();
    EXPECT_THAT(sent("_root.DiscTitle"), ElementsAre("The Band \u2013 Greatest"));
}

TEST_F(FaceStatusTest, TheDesignedVariablesOfALockCommandAreUnchanged)
{
    window->Flash_FSCommand(QStringLiteral("IDC_FS_lock"), QString());
    std::vector<std::string> variables;
    for (const std::string& call : audio.calls) {
        if (call.rfind("SetVariable(", 0) == 0)
            variables.push_back(call);
    }
    EXPECT_THAT(variables, ElementsAre("SetVariable(_root.lock,1)", "SetVariable(_root.lockFlag,1)"));
}

} // namespace
