// A second start of the program while it runs ends at once and leaves the one window, which it
// brings back to the front: un-minimised and active.

#include "EndToEndTest.h"

#include "Tools.h"

#include <QProcess>

namespace e2e {
namespace {

// A desktop with a window manager (openbox): minimising and the active window are its business.
class SingleInstanceTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (HasFatalFailure())
            return;
        windowManager_.setProcessEnvironment(programEnvironment());
        windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager_.waitForStarted(5000)) << "openbox does not start";
        // The manager is up once it answers an activation: then it keeps the active window.
        const QString window = program().window();
        ASSERT_TRUE(
            waitUntil([&] { return desktop().activate(window) && desktop().activeWindow() == window; }, 10000, 250))
            << "openbox does not manage the display";
    }
    void TearDown() override
    {
        EndToEndTest::TearDown();
        windowManager_.terminate();
        if (!windowManager_.waitForFinished(3000))
            windowManager_.kill();
        windowManager_.waitForFinished(3000);
    }

private:
    QProcess windowManager_;
};

TEST_F(SingleInstanceTest, ASecondStartEndsAtOnceAndLeavesOneWindow)
{
    const QString first = program().window();
    ASSERT_TRUE(waitUntil(
        [&] {
            desktop().minimise(first);
            return desktop().windows(QStringLiteral("^Tamberlyn$")).isEmpty();
        },
        5000, 250))
        << "the window was not minimised";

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
