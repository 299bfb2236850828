#pragma once
// Fixture of the end-to-end tests: a private X server, a temporary home and the built program
// running on that server in that home. Screenshots go to the build's screenshots folder.

#include "Desktop.h"
#include "ProgramSession.h"
#include "TestHome.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <memory>

namespace e2e {

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ProgramSession& program() { return *program_; }
    const Desktop& desktop() const { return *desktop_; }
    const TestHome& home() const { return home_; }
    // The environment the program runs in: the temporary home and the private display.
    QProcessEnvironment programEnvironment() const { return home_.environment(xServer_.display()); }

    // Starts the program (again) in the same home; fails the test when it does not come up.
    void startProgram();
    // Closes the running program from its face and starts it again.
    void restartProgram();

    // Saves `image` as <name>.png in the screenshots folder.
    static void saveShot(const QImage& image, const QString& name);
    // Clicks a face control and waits until the stage has been redrawn (or a moment has passed).
    void clickAndSettle(QPoint control);

private:
    XServer xServer_;
    TestHome home_;
    std::unique_ptr<Desktop> desktop_;
    std::unique_ptr<ProgramSession> program_;
};

// Pixels in `area` of `image` that stand out as text: much brighter than the dark panels behind.
int textPixels(const QImage& image, const QRect& area);
// True when `area` looks the same in both images.
bool sameArea(const QImage& a, const QImage& b, const QRect& area);

} // namespace e2e
