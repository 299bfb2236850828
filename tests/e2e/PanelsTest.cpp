// Every view of the face: each navigation button brings its own panel over the stage, the format
// options bring their own settings panel to the front, and the disc view hides the panels again.
// Each view is saved as a screenshot for a person to look at.

#include "EndToEndTest.h"
#include "FaceLayout.h"
#include "Tools.h"

namespace e2e {
namespace {

class PanelsTest : public EndToEndTest { };

TEST_F(PanelsTest, EachViewShowsItsOwnPanelAndEachFormatItsOwnSettings)
{
    // The transport fades in once the program has told the face about the disc.
    QImage transport = program().shot();
    waitUntil(
        [&] {
            const QImage now = program().shot();
            const bool still = sameArea(now, transport, face::playButtonArea);
            transport = now;
            return still;
        },
        2000, 200);
    saveShot(program().shot(), QStringLiteral("view-disc"));

    const struct {
        QPoint button;
        const char* shot;
    } views[] = {{face::tracksButton, "view-tracks"},
                 {face::cdDriveButton, "view-cd-drive"},
                 {face::outputFormatButton, "view-output-format"},
                 {face::generalButton, "view-general-options"}};
    std::vector<QImage> seen;
    for (const auto& view : views) {
        clickAndSettle(view.button);
        seen.push_back(program().shot());
        saveShot(seen.back(), QString::fromLatin1(view.shot));
        for (std::size_t other = 0; other + 1 < seen.size(); ++other)
            EXPECT_FALSE(sameArea(seen[other], seen.back(), face::stage)) << view.shot << " shows an earlier panel";
    }

    clickAndSettle(face::outputFormatButton);
    const char* formats[] = {"ipod-default", "wav", "wma", "mp3", "ogg"};
    std::vector<QImage> formatShots;
    for (int format = 0; format < 5; ++format) {
        clickAndSettle(panel::formatOption(format));
        formatShots.push_back(program().shot());
        saveShot(formatShots.back(), QStringLiteral("format-") + QString::fromLatin1(formats[format]));
        for (int other = 0; other < format; ++other)
            EXPECT_FALSE(sameArea(formatShots[std::size_t(other)], formatShots.back(), face::stage))
                << formats[format] << " shows the settings of " << formats[other];
    }

    clickAndSettle(face::discViewButton);
    const QImage disc = program().shot();
    for (const QImage& panel : seen)
        EXPECT_FALSE(sameArea(panel, disc, face::stage)) << "a panel is still shown in the disc view";
}

} // namespace
} // namespace e2e
