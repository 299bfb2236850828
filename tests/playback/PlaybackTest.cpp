// Playing tracks: the call order, the continuation, the CD-error message, fade-out and the sliders.
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <gmock/gmock.h>

#include <cmath>
#include <thread>

using ::testing::ElementsAre;

namespace {

class PlaybackTest : public testing_support::MainWindowFixture {
protected:
    void SetUp() override
    {
        audio.drives = {discDrive(5)};
        audio.drives[0].trackLengths[2] = 35280000;
        ASSERT_TRUE(startWindow());
        window->tmrPlaybackPosition->stop();
    }
    std::string h() const { return std::to_string(window->PlaybackChannel); }
    // Fires a notification on the library's side and lets the user-interface thread take it.
    void fire(bass::DWORD type)
    {
        audio.fireSync(window->PlaybackChannel, type, true);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> created() const { return audio.callsStartingWith("BASS_CD_StreamCreate"); }
};

TEST_F(PlaybackTest, PlayTrackStopsTheOldStreamAndRegistersTheThreeNotifications)
{
    window->trackPanel.SliderVolume->setValue(-80);
    window->PlaybackChannel = 9;
    clearCalls();
    window->PlayTrack(2);
    EXPECT_THAT(audio.calls,
                ElementsAre("BASS_ChannelStop(9)", "BASS_CD_StreamCreate(0,2,327680)",
                            "BASS_ChannelSetAttributes(" + h() + ",-1,80,-101)", "BASS_StreamPlay(" + h() + ",1,0)",
                            "BASS_ChannelSetSync(" + h() + ",0x80000002,0,2)",
                            "BASS_ChannelSetSync(" + h() + ",0x800003E8,0,0)",
                            "BASS_ChannelSetSync(" + h() + ",0x80000005,0,2)"));
}

TEST_F(PlaybackTest, TheEndOfATrackPlaysTheNextRowAndWrapsAtTheEnd)
{
    window->selectRow(3);
    window->lsTracks_DblClick();
    clearCalls();
    fire(bass::kSyncEnd);
    EXPECT_THAT(created(), ElementsAre("BASS_CD_StreamCreate(0,4,327680)"));
    EXPECT_EQ(window->selectedRow(), 4);

    clearCalls();
    fire(bass::kSyncEnd);
    EXPECT_THAT(created(), ElementsAre("BASS_CD_StreamCreate(0,0,327680)"));
    EXPECT_EQ(window->selectedRow(), 0);

    // A notification fires only once.
    audio.fireSync(window->PlaybackChannel - 1, bass::kSyncEnd, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(created().size(), 1u);
}

TEST_F(PlaybackTest, WithoutASelectedRowTheContinuationStops)
{
    window->PlayTrack(1);
    window->trackPanel.lsTracks->setCurrentItem(nullptr);
    clearCalls();
    fire(bass::kSyncEnd);
    EXPECT_TRUE(created().empty());
}

TEST_F(PlaybackTest, ACdReadErrorStopsFreesReportsAndEmptiesTheList)
{
    window->PlayTrack(0);
    window->trackPanel.SliderPosition->setValue(4000);
    const std::string stream = h();
    clearCalls();
    fire(bass::kSyncCdError);
    EXPECT_THAT(audio.calls, ElementsAre("BASS_ChannelStop(" + stream + ")", "BASS_StreamFree(" + stream + ")"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              (platform::MessageBoxRequest{
                  QStringLiteral("There was an error playing back an Audio CD stream. Most probable "
                                 "cause is the CD drive was opened."),
                  QStringLiteral("Error"), platform::MessageIcon::Critical, platform::MessageButtons::Ok}));
    EXPECT_EQ(window->rowCount(), 0);
    EXPECT_EQ(window->trackPanel.SliderPosition->value(), 0);
}

TEST_F(PlaybackTest, ALostSoundDeviceIsReportedOnceWithoutTouchingTheList)
{
    window->PlayTrack(0);
    ASSERT_TRUE(audio.deviceLost) << "the window installs no device-lost routine";
    const int rows = window->rowCount();
    clearCalls();
    // The library runs the routine on a thread of its own; the box comes on the window's thread.
    std::thread([this] { audio.deviceLost(); }).join();
    EXPECT_TRUE(boxes.shown.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Digital output"));
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("sound device stopped working")));
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(window->rowCount(), rows);
}

TEST_F(PlaybackTest, FadeOutSlidesToSilenceThenTheNextRowPlaysAtTheSlidersVolume)
{
    window->trackPanel.SliderVolume->setValue(-70);
    window->selectRow(1);
    window->lsTracks_DblClick();
    clearCalls();
    window->FadeOutPlayback();
    EXPECT_THAT(audio.calls, ElementsAre("BASS_ChannelSlideAttributes(" + h() + ",-1,0,-101,5000)"));
    fire(bass::kSyncSlide);
    EXPECT_THAT(created(), ElementsAre("BASS_CD_StreamCreate(0,2,327680)"));
    EXPECT_EQ(audio.channels[window->PlaybackChannel].volume, 70);
}

TEST_F(PlaybackTest, VolumeAndBalanceSlidersSetTheStreamAndTheirLabels)
{
    window->PlayTrack(0);
    auto* volume = window->trackPanel.SliderVolume;
    const std::pair<int, const char*> volumes[] = {
        {-80, "Volume : 8"}, {-55, "Volume : 6"}, {-45, "Volume : 4"}, {0, "Volume : 0"}, {-100, "Volume : 10"}};
    for (const auto& [value, text] : volumes) {
        clearCalls();
        volume->setSliderPosition(value); // as a drag of the thumb does
        EXPECT_THAT(audio.calls,
                    ElementsAre("BASS_ChannelSetAttributes(" + h() + ",-1," + std::to_string(-value) + ",-101)"));
        EXPECT_EQ(window->trackPanel.lblVolume->Caption(), QString::fromLatin1(text));
    }

    // A change by code updates the label only.
    clearCalls();
    volume->setValue(-30);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(window->trackPanel.lblVolume->Caption(), QStringLiteral("Volume : 3"));

    auto* balance = window->trackPanel.SliderBalance;
    clearCalls();
    balance->setSliderPosition(-37);
    EXPECT_THAT(audio.calls, ElementsAre("BASS_ChannelSetAttributes(" + h() + ",-1,-1,-37)"));
    EXPECT_EQ(window->trackPanel.lblBalance->Caption(), QStringLiteral("-37"));

    // A key press moves the thumb as well.
    clearCalls();
    balance->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_THAT(audio.calls, ElementsAre("BASS_ChannelSetAttributes(" + h() + ",-1,-1,-36)"));

    // The balance is not applied to the next track.
    clearCalls();
    window->PlayTrack(1);
    EXPECT_EQ(audio.channels[window->PlaybackChannel].pan, 0);
}

TEST_F(PlaybackTest, AClickOnThePositionSliderSeeksToItsShareOfTheTrack)
{
    window->PlayTrack(2);
    auto* slider = window->trackPanel.SliderPosition;
    window->show();
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(5, slider->height() / 2));
    EXPECT_TRUE(window->SeekDragging);
    slider->setValue(5000);
    clearCalls();
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(5, slider->height() / 2));
    EXPECT_FALSE(window->SeekDragging);
    QCoreApplication::processEvents();
    EXPECT_THAT(audio.callsStartingWith("BASS_ChannelSetPosition"),
                ElementsAre("BASS_ChannelSetPosition(" + h() + ",17640000)"));
}

// The volume slider's keys and wheel: up is louder. Its value stays minus the volume (-80 is 80).
struct VolumeKeyCase {
    const char* name;
    Qt::Key key; // Qt::Key_unknown: the wheel, one notch up
    int expectedValue;
    const char* label;
};

class VolumeKeyTest : public PlaybackTest, public ::testing::WithParamInterface<VolumeKeyCase> { };

TEST_P(VolumeKeyTest, UpIsLouderAndDownQuieter)
{
    const VolumeKeyCase& c = GetParam();
    window->PlayTrack(0);
    auto* volume = window->trackPanel.SliderVolume;
    volume->setValue(-80);
    window->show();
    volume->setFocus();
    clearCalls();
    if (c.key == Qt::Key_unknown) {
        const QPointF at = QPointF(volume->width() / 2.0, volume->height() / 2.0);
        QWheelEvent wheel(at, volume->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(volume, &wheel);
    } else {
        QTest::keyClick(volume, c.key);
    }
    EXPECT_EQ(volume->value(), c.expectedValue);
    EXPECT_THAT(audio.calls,
                ElementsAre("BASS_ChannelSetAttributes(" + h() + ",-1," + std::to_string(-c.expectedValue) + ",-101)"));
    EXPECT_EQ(window->trackPanel.lblVolume->Caption(), QString::fromLatin1(c.label));
}

INSTANTIATE_TEST_SUITE_P(Keys, VolumeKeyTest,
                         ::testing::Values(VolumeKeyCase{"Up", Qt::Key_Up, -81, "Volume : 8"},
                                           VolumeKeyCase{"Down", Qt::Key_Down, -79, "Volume : 8"},
                                           VolumeKeyCase{"PageUp", Qt::Key_PageUp, -90, "Volume : 9"},
                                           VolumeKeyCase{"PageDown", Qt::Key_PageDown, -70, "Volume : 7"},
                                           VolumeKeyCase{"WheelUp", Qt::Key_unknown, -83, "Volume : 8"}),
                         [](const ::testing::TestParamInfo<VolumeKeyCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(PlaybackTest, AClickOnThePositionSliderMovesThereAndSeeksThere)
{
    window->PlayTrack(2);
    auto* slider = window->trackPanel.SliderPosition;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Three quarters along the groove, well away from the handle at 0.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QPoint at(groove.left() + groove.width() * 3 / 4, slider->height() / 2);
    clearCalls();
    QTest::mouseClick(slider, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_NEAR(slider->value(), 7500, 300);
    const auto seeks = audio.callsStartingWith("BASS_ChannelSetPosition");
    ASSERT_EQ(seeks.size(), 1u);
    // The seek is the slider's share of the track, as for a drag.
    const long long expected = std::llround(slider->value() / 10000.0 * 35280000.0);
    EXPECT_EQ(seeks[0], "BASS_ChannelSetPosition(" + h() + "," + std::to_string(expected) + ")");
}

// Return or Enter on a row plays it, as a double click does; not while its title is being edited.
TEST_F(PlaybackTest, ReturnOnARowPlaysItButNotWhileItsTitleIsEdited)
{
    QTreeWidget* list = window->trackPanel.lsTracks;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->selectRow(3);
    list->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        clearCalls();
        QTest::keyClick(list, key);
        QCoreApplication::processEvents();
        EXPECT_THAT(created(), ElementsAre("BASS_CD_StreamCreate(0,3,327680)")) << key;
    }

    list->editItem(list->topLevelItem(3), cd::kColumnTitle);
    QCoreApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, list);
    clearCalls();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(created().empty());
}

TEST_F(PlaybackTest, ADoubleClickOnAnEmptyListAsksForTrackZero)
{
    audio.drives[0].ready = false;
    window->RefreshTrackList();
    clearCalls();
    window->lsTracks_DblClick();
    EXPECT_THAT(created(), ElementsAre("BASS_CD_StreamCreate(0,0,327680)"));
    EXPECT_TRUE(boxes.shown.empty());
}

// A real double click of the mouse on the list: over a row, below the rows, and on an empty list.
struct DoubleClickCase {
    const char* name;
    bool disc; // false: the drive has no disc, the list is empty
    int clickedRow; // the row under the mouse, -1: below the last row
    int expectedTrack;
};

class DoubleClickTest : public PlaybackTest, public ::testing::WithParamInterface<DoubleClickCase> { };

TEST_P(DoubleClickTest, PlaysTheSelectedRowOrTrackZero)
{
    const DoubleClickCase& c = GetParam();
    if (!c.disc) {
        audio.drives[0].ready = false;
        window->RefreshTrackList();
    }
    window->selectRow(1);
    window->show();
    QTreeWidget* list = window->trackPanel.lsTracks;
    const QPoint at = c.clickedRow >= 0 ? list->visualItemRect(list->topLevelItem(c.clickedRow)).center()
                                        : QPoint(list->viewport()->width() / 2, list->viewport()->height() - 4);
    clearCalls();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_THAT(created(), ElementsAre("BASS_CD_StreamCreate(0," + std::to_string(c.expectedTrack) + ",327680)"));
}

INSTANTIATE_TEST_SUITE_P(Mouse, DoubleClickTest,
                         ::testing::Values(DoubleClickCase{"OverARow", true, 3, 3},
                                           DoubleClickCase{"BelowTheRows", true, -1, 1},
                                           DoubleClickCase{"OnAnEmptyList", false, -1, 0}),
                         [](const ::testing::TestParamInfo<DoubleClickCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

} // namespace
