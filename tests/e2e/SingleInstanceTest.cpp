// A second start of the program while it runs ends at once and leaves the one window.

#include "EndToEndTest.h"

#include <QProcess>

namespace e2e {
namespace {

class SingleInstanceTest : public EndToEndTest { };

TEST_F(SingleInstanceTest, ASecondStartEndsAtOnceAndLeavesOneWindow)
{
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
    EXPECT_EQ(desktop().windows(QStringLiteral("^Tamberlyn$")).size(), 1);
    EXPECT_TRUE(program().running());
}

} // namespace
} // namespace e2e
