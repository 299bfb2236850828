// The ripping window of the real program mid-rip: the demo disc in a simulated drive that reads at
// 3x, three tracks ripped to FLAC. The window shows the track's title, the job's progress, the
// speed and the time left beside the designed texts, and the completion box names its buttons.
// Its screenshot "ripping-window.png" is the README's docs/ripping.png.

#include "DemoDisc.h"
#include "EndToEndTest.h"
#include "FaceLayout.h"
#include "SettingsHive.h"
#include "Tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace e2e {
namespace {

const QString kDriveImage = QStringLiteral("Slow Demo Disc");

class RippingWindowTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home().valid());
        ASSERT_NO_FATAL_FAILURE(makeSlowDrive());
        ASSERT_NO_FATAL_FAILURE(writeSettings());
        EndToEndTest::SetUp();
    }

    // A copy of the demo disc in the home's own drive folder, in a drive that reads at 3x.
    void makeSlowDrive() { e2e::demodisc::copyAsHomeDrive(home().path(), kDriveImage, "{ \"speed\": 3 }\n"); }

    // The slow drive (listed after the program folder's demo disc), FLAC, no lookups.
    void writeSettings()
    {
        e2e::writeSettings(home().hivePath(),
                           {{QStringLiteral("Drive Index"), QStringLiteral("1")},
                            {QStringLiteral("File Format"), QStringLiteral("5")},
                            {QStringLiteral("Online Lookups"), QStringLiteral("0")}});
    }
};

TEST_F(RippingWindowTest, MidRipTheWindowShowsTheJobAndTheEndBoxItsButtons)
{
    clickAndSettle(face::tracksButton);
    constexpr int kTracks = 3;
    for (int row = 0; row < kTracks; ++row) {
        const QImage before = program().shot();
        ASSERT_TRUE(program().click(panel::trackCheckBox(row)));
        const QRect box(panel::trackCheckBox(row) - QPoint(7, 7), QSize(15, 15));
        ASSERT_TRUE(waitUntil([&] { return !sameArea(program().shot(), before, box); }, 2000))
            << "the box of row " << row << " does not check";
    }
    ASSERT_TRUE(program().click(face::ripButton));
    const QString ripping = desktop().waitForWindow(QStringLiteral("^Ripping In Progress\\.\\.\\.$"), 5000);
    ASSERT_FALSE(ripping.isEmpty()) << "no ripping window";
    // The job starts a second after the window; reading and verifying, the drive gives a little
    // over real time, so the second track is being read after about the first track's length.
    pause(1000 + int(demodisc::trackSeconds(0) * 1000.0) + 3000);
    const QImage window = program().shotWith(ripping);
    saveShot(window, QStringLiteral("ripping-window"));
    ASSERT_FALSE(window.isNull());

    QImage completed;
    ASSERT_TRUE(program().answer(QStringLiteral("Ripping Completed"), 90000, &completed))
        << "no \"Ripping Completed\" box";
    saveShot(completed, QStringLiteral("ripping-completed"));
    EXPECT_TRUE(desktop().waitForNoWindow(QStringLiteral("^Ripping In Progress\\.\\.\\.$"), 5000));
    const QDir folder(home().ripFolder());
    for (int number = 1; number <= kTracks; ++number)
        EXPECT_TRUE(folder.exists(QStringLiteral("TRACK%1.flac").arg(number))) << number;
    EXPECT_TRUE(program().running()) << program().ending().toStdString();
}

} // namespace
} // namespace e2e
