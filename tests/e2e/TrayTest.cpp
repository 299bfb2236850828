// The face's tray button opens the virtual drive's tray, which empties the track list and disables
// the transport, and closes it again, which brings the tracks back.

#include "EndToEndTest.h"
#include "FaceLayout.h"
#include "Tools.h"

namespace e2e {
namespace {

class TrayTest : public EndToEndTest {
protected:
    int listedRows(const QImage& shot)
    {
        int rows = 0;
        for (int row = 0; row <= panel::kRowCount; ++row)
            rows += textPixels(shot, panel::trackRow(row)) > 20 ? 1 : 0;
        return rows;
    }
};

TEST_F(TrayTest, OpeningTheTrayEmptiesTheListAndClosingItBringsTheTracksBack)
{
    clickAndSettle(face::tracksButton);
    const QImage loaded = program().shot();
    ASSERT_EQ(listedRows(loaded), panel::kRowCount);

    ASSERT_TRUE(program().click(face::trayButton));
    QImage opened;
    EXPECT_TRUE(waitUntil(
        [&] {
            opened = program().shot();
            return listedRows(opened) == 0;
        },
        3000))
        << "the track list keeps rows with the tray open";
    pause(300); // the transport fades to its disabled look
    opened = program().shot();
    saveShot(opened, QStringLiteral("tray-open"));
    EXPECT_FALSE(sameArea(opened, loaded, face::playButtonArea)) << "Play still looks enabled with the tray open";

    ASSERT_TRUE(program().click(face::trayButton));
    QImage closed;
    EXPECT_TRUE(waitUntil(
        [&] {
            closed = program().shot();
            return listedRows(closed) == panel::kRowCount;
        },
        3000))
        << "the tracks do not come back when the tray closes";
    EXPECT_TRUE(waitUntil([&] { return sameArea(program().shot(), loaded, face::playButtonArea); }, 2000))
        << "Play does not look enabled again";
    saveShot(program().shot(), QStringLiteral("tray-closed"));
}

} // namespace
} // namespace e2e
