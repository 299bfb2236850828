// The drive list, the capability boxes, the door buttons and the labels.
#include "support/MainWindowFixture.h"

#include <QLocale>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class DriveListTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    Qt::CheckState box(int index) const { return window->cdDrivePanel.chkRWFlags[std::size_t(index)]->checkState(); }
    bool buttonEnabled(int index) const { return window->commandButtons.cmdButton[std::size_t(index)]->isEnabled(); }
};

TEST_F(DriveListTest, ListsDrivesSortedByLetterAndSelectsTheFirst)
{
    auto f = discDrive(1, 5);
    f.description = "HL-DT-ST DVDRAM";
    auto d = discDrive(2, 3);
    d.description = "TSSTcorp CDDVDW";
    audio.drives = {f, d};
    ASSERT_TRUE(startWindow());
    const auto* list = window->cdDrivePanel.cmbCDDrives;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("D: TSSTcorp CDDVDW"));
    EXPECT_EQ(list->itemData(0).toInt(), 1);
    EXPECT_EQ(list->itemText(1), QStringLiteral("F: HL-DT-ST DVDRAM"));
    EXPECT_EQ(list->itemData(1).toInt(), 0);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(window->DriveIndex, 1);
    EXPECT_EQ(window->LastDriveIndex, 1);
    EXPECT_EQ(window->rowCount(), 2); // the selected drive's disc
}

TEST_F(DriveListTest, EachCapabilityBoxShowsItsFlagBit)
{
    const std::pair<int, int> boxBits[] = {{0, 0},  {1, 1},  {2, 2},  {3, 3},  {4, 4},  {5, 5},
                                           {6, 20}, {7, 21}, {8, 22}, {9, 24}, {10, 25}};
    audio.drives = {discDrive(1)};
    ASSERT_TRUE(startWindow());
    for (const auto& [index, bit] : boxBits) {
        // Neighbouring bits that no box shows stay invisible.
        audio.drives[0].info.flags = (1u << bit) | (1u << 6) | (1u << 23) | (1u << 31);
        window->ShowDriveInfo();
        for (int other = 0; other <= 10; ++other)
            EXPECT_EQ(box(other), other == index ? Qt::Checked : Qt::Unchecked) << "bit " << bit << " box " << other;
    }
}

struct DoorCase {
    unsigned canOpen;
    unsigned canLock;
    bool locked;
    Qt::CheckState lockedBox;
};

class DoorCapabilityTest : public DriveListTest, public ::testing::WithParamInterface<DoorCase> { };

TEST_P(DoorCapabilityTest, BoxesAndButtonsFollowTheRecord)
{
    audio.drives = {discDrive(1)};
    audio.drives[0].info.canOpen = GetParam().canOpen;
    audio.drives[0].info.canLock = GetParam().canLock;
    audio.drives[0].doorLocked = GetParam().locked;
    ASSERT_TRUE(startWindow());
    EXPECT_EQ(box(11), GetParam().canOpen ? Qt::Checked : Qt::Unchecked);
    EXPECT_EQ(box(12), GetParam().canLock ? Qt::Checked : Qt::Unchecked);
    EXPECT_EQ(box(13), GetParam().lockedBox);
    EXPECT_EQ(buttonEnabled(cd::kButtonOpen), GetParam().canOpen != 0);
    EXPECT_EQ(buttonEnabled(cd::kButtonClose), GetParam().canOpen != 0);
    EXPECT_EQ(buttonEnabled(cd::kButtonLock), GetParam().canLock != 0);
    EXPECT_EQ(buttonEnabled(cd::kButtonUnlock), GetParam().canLock != 0);

    // The next poll tick writes 0 or 1 where the grayed value stood.
    window->tmrPlaybackPosition_Timer();
    EXPECT_EQ(box(13), GetParam().locked ? Qt::Checked : Qt::Unchecked);
}

INSTANTIATE_TEST_SUITE_P(Records, DoorCapabilityTest,
                         ::testing::Values(DoorCase{1, 1, true, Qt::Checked}, DoorCase{1, 1, false, Qt::Unchecked},
                                           DoorCase{1, 0, false, Qt::PartiallyChecked},
                                           DoorCase{0, 0, true, Qt::PartiallyChecked},
                                           DoorCase{0, 1, false, Qt::Unchecked}));

TEST_F(DriveListTest, SpeedAndCacheLabelsGroupDigitsAndShowNothingForZero)
{
    const std::tuple<unsigned, unsigned, const char*, const char*> cases[] = {
        {7056, 2048, "7,056 Kbps", "2,048 Kbps"},
        {0, 512, " Kbps", "512 Kbps"},
        {1234567, 0, "1,234,567 Kbps", " Kbps"},
    };
    audio.drives = {discDrive(1)};
    ASSERT_TRUE(startWindow());
    for (const auto& [speed, cache, speedText, cacheText] : cases) {
        audio.drives[0].info.maxReadSpeed = speed;
        audio.drives[0].info.cacheSize = cache;
        window->ShowDriveInfo();
        EXPECT_EQ(window->cdDrivePanel.lblMaxReadSpeed->Caption(), QString::fromLatin1(speedText));
        EXPECT_EQ(window->cdDrivePanel.lblCacheSize->Caption(), QString::fromLatin1(cacheText));
    }
}

TEST_F(DriveListTest, AFailingInfoCallLeavesTheRecordZeroed)
{
    audio.drives = {discDrive(1)};
    audio.drives[0].infoFails = true;
    ASSERT_TRUE(startWindow());
    for (int index = 0; index <= 12; ++index)
        EXPECT_EQ(box(index), Qt::Unchecked) << index;
    EXPECT_EQ(box(13), Qt::PartiallyChecked);
    for (int button : {cd::kButtonOpen, cd::kButtonClose, cd::kButtonLock, cd::kButtonUnlock})
        EXPECT_FALSE(buttonEnabled(button)) << button;
    EXPECT_EQ(window->cdDrivePanel.lblMaxReadSpeed->Caption(), QStringLiteral(" Kbps"));
    EXPECT_EQ(window->cdDrivePanel.lblCacheSize->Caption(), QStringLiteral(" Kbps"));
}

TEST_F(DriveListTest, CommandButtonsActOnTheSelectedDriveAndStream)
{
    audio.drives = {discDrive(1, 5), discDrive(3, 3)}; // D is index 1
    ASSERT_TRUE(startWindow());
    window->PlaybackChannel = 42;
    const std::pair<int, std::vector<std::string>> cases[] = {
        {cd::kButtonStop, {"BASS_ChannelStop(42)"}},
        {cd::kButtonLock, {"BASS_CD_Door(1,2)"}},
        {cd::kButtonUnlock, {"BASS_CD_Door(1,3)"}},
        {cd::kButtonPauseResume, {"BASS_ChannelIsActive(42)", "BASS_ChannelPause(42)"}},
        {cd::kButtonFadeOut, {"BASS_ChannelSlideAttributes(42,-1,0,-101,5000)"}},
        {cd::kButtonOpen, {"BASS_ChannelStop(42)", "BASS_CD_Door(1,1)"}},
    };
    for (const auto& [button, expected] : cases) {
        clearCalls();
        window->commandButtons.cmdButton[std::size_t(button)]->click();
        EXPECT_EQ(audio.calls, expected) << button;
    }
    EXPECT_EQ(window->rowCount(), 0); // Open empties the list at once

    clearCalls();
    window->commandButtons.cmdButton[cd::kButtonClose]->click();
    EXPECT_THAT(audio.calls, ::testing::Contains("BASS_CD_Door(1,0)"));
    EXPECT_EQ(audio.calls.front(), "BASS_CD_Door(1,0)");
    EXPECT_EQ(audio.calls[1], "BASS_CD_GetInfo(1,28)");
}

TEST_F(DriveListTest, PauseResumeResumesOnlyAPausedStream)
{
    audio.drives = {discDrive(2)};
    ASSERT_TRUE(startWindow());
    window->commandButtons.cmdButton[cd::kButtonPlay]->click();
    const bass::HSTREAM stream = window->PlaybackChannel;
    auto* pause = window->commandButtons.cmdButton[cd::kButtonPauseResume];
    pause->click();
    EXPECT_EQ(audio.channels[stream].state, bass::kActivePaused);
    pause->click();
    EXPECT_EQ(audio.channels[stream].state, bass::kActivePlaying);
}

} // namespace
