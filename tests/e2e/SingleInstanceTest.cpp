// A second start of the program while it runs ends at once and leaves the one window, which it
// brings back to the front: un-minimised and active.

#include "EndToEndTest.h"

#include "Tools.h"

#include <QProcess>

namespace e2e {
namespace {

class SingleInstanceTest : public EndToEndTest { };

TEST_F(SingleInstanceTest, ASecondStartEndsAtOnceAndLeavesOneWindow)
{
    const QString first = program().window();
    ASSERT_TRUE(desktop().minimise(first));
    ASSERT_TRUE(desktop().waitForNoWindow(QStringLiteral("^Tamberlyn$"), 5000)) << "the window was not minimised";

    QProcess second;
    second.setProcessEnvironment(programEnvironment());
    second.start(QStringLiteral(TAMBERLYN_PROGRAM_DIR "/tamberlyn"), {});
    ASSERT_TRUE(second.waitForStarted(5000));
    const bool ended = second.waitForFinished(3000);
    if (!ended) {
        second.kill();
        second.waitForFinished(3000);
    }
    ASSERT_TRUE(ended) << "the second start is still running after 3 s";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The first window is back on the screen and has the keyboard.
    EXPECT_TRUE(waitUntil([&] { return desktop().windows(QStringLiteral("^Tamberlyn$")) == QStringList{first}; }, 5000))
        << "windows: " << desktop().windowTitles().join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(waitUntil([&] { return desktop().activeWindow() == first; }, 5000))
        << "active: " << desktop().activeWindow().toStdString() << ", the program's: " << first.toStdString();
    EXPECT_TRUE(program().running());
    saveShot(desktop().screenshot(), QStringLiteral("second-start-raises-the-first"));
}

} // namespace
} // namespace e2e
