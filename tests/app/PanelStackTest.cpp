// The real face over the real panels: whatever sections the user opened before, only the panel of
// the last one answers the mouse inside the stage, where the panels lie.
#include "platform/dialogs/QtMessageBoxes.h"
#include "platform/movie/MovieControl.h"
#include "support/RealFaceFixture.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

// The face's section buttons and the panel each one shows.
enum class Panel { Tracks, Drive, Format, General };
const std::map<std::string, Panel> kSections = {
    {"tracksButton", Panel::Tracks},   {"cdDriveButton", Panel::Drive},    {"outputFormatButton", Panel::Format},
    {"generalButton", Panel::General}, {"settingsButton", Panel::General},
};

// Where the program lays its panels over the face.
const QRect kStage(180, 180, 510, 355);

using testing_support::findItem;
using testing_support::RealFaceFixture;

class PanelStackTest : public RealFaceFixture,
                       public ::testing::WithParamInterface<std::pair<std::string, std::string>> {
protected:
    void click(const std::string& name)
    {
        QQuickItem* item = findItem(window->Flash->rootObject(), QString::fromStdString(name));
        ASSERT_NE(item, nullptr) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window->Flash, Qt::LeftButton, {}, centre.toPoint());
    }

    QWidget* panel(Panel which) const
    {
        switch (which) {
        case Panel::Tracks: return window->trackPanel.frMain;
        case Panel::Drive: return window->cdDrivePanel.frCDInfo;
        case Panel::Format: return window->formatPanel.frFileFormat;
        case Panel::General: return window->generalOptions.frGeneralOptions;
        }
        return nullptr;
    }

    // The panel whose control answers a press at `point` of the window; null for the face itself.
    QWidget* answeringPanel(QPoint point) const
    {
        for (QWidget* widget = window->childAt(point); widget; widget = widget->parentWidget()) {
            for (Panel which : {Panel::Tracks, Panel::Drive, Panel::Format, Panel::General}) {
                if (widget == panel(which))
                    return widget;
            }
        }
        return nullptr;
    }
};

TEST_P(PanelStackTest, OnlyTheLastSectionsPanelAnswersInsideTheStage)
{
    const auto& [first, last] = GetParam();
    click(first);
    click(last);
    QWidget* expected = panel(kSections.at(last));
    int answeredByExpected = 0;
    for (int y = kStage.top(); y <= kStage.bottom(); y += 5) {
        for (int x = kStage.left(); x <= kStage.right(); x += 5) {
            QWidget* answering = answeringPanel({x, y});
            if (answering == expected) {
                ++answeredByExpected;
                continue;
            }
            ASSERT_EQ(answering, nullptr) << first << " then " << last << ": " << answering->objectName().toStdString()
                                          << " answers at " << x << "," << y;
        }
    }
    // The last panel answers over its whole area.
    const QRect area = expected->geometry().intersected(kStage);
    EXPECT_GE(answeredByExpected, (area.width() / 5) * (area.height() / 5)) << first << " then " << last;
}

std::vector<std::pair<std::string, std::string>> orderedPairs()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [first, firstPanel] : kSections) {
        for (const auto& [last, lastPanel] : kSections) {
            if (first != last)
                pairs.emplace_back(first, last);
        }
    }
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(Sections, PanelStackTest, ::testing::ValuesIn(orderedPairs()),
                         [](const auto& testInfo) { return testInfo.param.first + "_then_" + testInfo.param.second; });

// With the skin, each format's settings panel hides the five below it: the format panel looks the
// same whether the others are there or not.
TEST_F(RealFaceFixture, EachFormatSettingsPanelHidesThoseBelowIt)
{
    window->Flash_FSCommand(QStringLiteral("IDC_FS_output format"), QString());
    settings::FormatPanel& format = window->formatPanel;
    for (int index = 0; index < settings::kFormatCount; ++index) {
        format.optExtractMode[std::size_t(index)]->setChecked(true);
        QFrame* front = format.frFormatSettings[std::size_t(index)];
        // Inside the rounded border, whose corners let the parent's background blend in.
        const QRect inside = front->geometry().adjusted(8, 8, -8, -8);
        const QImage stacked = format.frFileFormat->grab(inside).toImage();
        for (QFrame* other : format.frFormatSettings) {
            if (other != front)
                other->hide();
        }
        const QImage alone = format.frFileFormat->grab(inside).toImage();
        for (QFrame* other : format.frFormatSettings)
            other->show();
        EXPECT_TRUE(stacked == alone) << "panels below show through panel " << index;
    }
}

// The volume label's widest text fits on one line inside the label, in the skin's font, and the
// label stays on the track panel.
TEST_F(RealFaceFixture, TheVolumeLabelHoldsItsWidestTextOnOneLine)
{
    window->Flash_FSCommand(QStringLiteral("IDC_FS_ShowExtract"), QString());
    window->trackPanel.SliderVolume->setValue(-100);
    SCLabel* label = window->trackPanel.lblVolume;
    ASSERT_EQ(label->Caption(), QStringLiteral("Volume : 10"));
    label->ensurePolished();
    EXPECT_FALSE(label->wordWrap());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    EXPECT_TRUE(window->trackPanel.frMain->rect().contains(label->geometry()));
    EXPECT_FALSE(label->geometry().intersects(window->trackPanel.SliderVolume->geometry().adjusted(0, 0, -12, 0)))
        << "the label covers the slider's handle";
}

// Every kind of box the program shows, on the desktop's own boxes: each wears the panels' dark skin.
TEST_F(RealFaceFixture, MessageBoxesWearTheSkin)
{
    platform::QtMessageBoxes desktopBoxes;
    desktopBoxes.setOwner(window.get());
    platform::MessageBoxes* previous = platform::installMessageBoxes(&desktopBoxes);
    const std::vector<platform::MessageBoxRequest> requests = {
        {QStringLiteral("4 Tracks have been Ripped to /music"), QStringLiteral("Ripping Completed"),
         platform::MessageIcon::Information, platform::MessageButtons::Ok},
        {QStringLiteral("Are you sure that you want to cancel the ripping process?"), QStringLiteral("Are you sure?"),
         platform::MessageIcon::Question, platform::MessageButtons::YesNo},
        {QStringLiteral("Save the changed settings?"), QStringLiteral("Tamberlyn"), platform::MessageIcon::Question,
         platform::MessageButtons::YesNoCancel},
        {QStringLiteral("Unable to Create CD Stream!\r\n\r\nError Code : 12"), QStringLiteral("Error"),
         platform::MessageIcon::Critical, platform::MessageButtons::Ok},
        {QStringLiteral("Error in routine : x"), QStringLiteral("Tamberlyn"), platform::MessageIcon::None,
         platform::MessageButtons::Ok},
    };
    for (const platform::MessageBoxRequest& request : requests) {
        QImage look;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
                look = box->grab().toImage();
                box->done(0);
            }
        });
        poll.start(10);
        platform::showMessageBox(request);
        ASSERT_FALSE(look.isNull()) << request.title.toStdString();
        // The box's own background, at its corners: the panels' slate, not the system's light grey.
        for (const QPoint corner : {QPoint(2, 2), QPoint(look.width() - 3, 2), QPoint(2, look.height() - 3)}) {
            const QColor colour = look.pixelColor(corner);
            EXPECT_LT(colour.lightness(), 60) << request.title.toStdString() << " " << colour.name().toStdString();
        }
    }
    platform::installMessageBoxes(previous);
}

} // namespace
