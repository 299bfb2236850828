/*
 * Gives each test a freshly started program and the helpers to drive and photograph it. Set-up
 * checks the display server and the home, connects a desktop to that display and then starts a
 * session, which later clicks and screenshots go through. A restart replaces the session but keeps
 * the home, so files left there are still present. The two free functions work on finished
 * screenshots alone.
 */
#include "EndToEndTest.h"

#include "Tools.h"

#include <QDir>

namespace e2e {

void EndToEndTest::SetUp()
{
    ASSERT_TRUE(xServer_.running()) << xServer_.failure().toStdString();
    ASSERT_TRUE(home_.valid());
    desktop_ = std::make_unique<Desktop>(xServer_.display());
    startProgram();
}

void EndToEndTest::TearDown()
{
    program_.reset(); // ends the program if a test left it running
}

void EndToEndTest::startProgram()
{
    // The assignment destroys an earlier session, ending its program, before start() launches the
    // new one.
    program_ = std::make_unique<ProgramSession>(*desktop_, programEnvironment(),
                                                home_.path() + QStringLiteral("/program-errors.log"));
    const QString failure = program_->start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The .asoundrc gives ALSA a default device, so no audio-output failure is expected.
    EXPECT_FALSE(program_->sawDigitalOutputBox()) << "the \"Digital output\" box appeared at start";
}

void EndToEndTest::restartProgram()
{
    ASSERT_TRUE(program_->close()) << "the close button does not end the program";
    startProgram();
}

void EndToEndTest::saveShot(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(TAMBERLYN_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_FALSE(image.isNull()) << "no screenshot for " << name.toStdString();
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void EndToEndTest::clickAndSettle(QPoint control)
{
    // Taken before the click, as any difference from it counts as the reaction. A timeout is no
    // failure: choosing the view already shown may change nothing.
    const QImage before = program_->shot();
    ASSERT_TRUE(program_->click(control));
    // Panels appear at once; the face animates its navigation for a short while.
    waitUntil([&] { return program_->shot() != before; }, 1000);
    pause(250);
}

int textPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // Clipping keeps pixel() inside the image; an area outside it, or a null image, counts 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) > 150)
                ++count;
    return count;
}

bool sameArea(const QImage& a, const QImage& b, const QRect& area)
{
    // Null images never match, not even each other. One common format keeps a difference in
    // storage or alpha from counting.
    return !a.isNull() && !b.isNull()
        && a.copy(area).convertToFormat(QImage::Format_RGB32) == b.copy(area).convertToFormat(QImage::Format_RGB32);
}

} // namespace e2e
