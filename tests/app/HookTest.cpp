// The hook on the movie player: right-button presses and the context-menu key never reach the
// face; everything else does.
#include "app/modhook.h"
#include "platform/movie/MovieControl.h"
#include "support/MainWindowFixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

struct EventCase {
    const char* name;
    std::function<std::unique_ptr<QEvent>()> make;
    bool swallowed;
};

std::unique_ptr<QEvent> mouse(QEvent::Type type, Qt::MouseButton button)
{
    return std::make_unique<QMouseEvent>(type, QPointF(10, 10), QPointF(10, 10), button,
                                         type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
}

std::unique_ptr<QEvent> key(QEvent::Type type, int code)
{
    return std::make_unique<QKeyEvent>(type, code, Qt::NoModifier);
}

TEST(HookWindowProc, SwallowsRightPressesAndTheMenuKeyOnly)
{
    const EventCase cases[] = {
        {"right press", [] { return mouse(QEvent::MouseButtonPress, Qt::RightButton); }, true},
        {"right double click", [] { return mouse(QEvent::MouseButtonDblClick, Qt::RightButton); }, true},
        {"menu key press", [] { return key(QEvent::KeyPress, Qt::Key_Menu); }, true},
        {"right release", [] { return mouse(QEvent::MouseButtonRelease, Qt::RightButton); }, false},
        {"left press", [] { return mouse(QEvent::MouseButtonPress, Qt::LeftButton); }, false},
        {"middle press", [] { return mouse(QEvent::MouseButtonPress, Qt::MiddleButton); }, false},
        {"menu key release", [] { return key(QEvent::KeyRelease, Qt::Key_Menu); }, false},
        {"other key press", [] { return key(QEvent::KeyPress, Qt::Key_A); }, false},
        {"mouse move", [] { return mouse(QEvent::MouseMove, Qt::NoButton); }, false},
    };
    QObject target;
    for (const EventCase& c : cases) {
        auto event = c.make();
        EXPECT_EQ(modhook::HookWindowProc(&target, event.get()), c.swallowed) << c.name;
    }
}

class HookInstallTest : public testing_support::MainWindowFixture {
protected:
    // Commands the spy face raised for presses and keys.
    QStringList pressesReaching(const std::function<void()>& act)
    {
        QSignalSpy spy(window->Flash, &platform::MovieControl::FSCommand);
        act();
        QStringList seen;
        for (const QList<QVariant>& args : spy)
            seen.append(args[0].toString() + QLatin1Char(':') + args[1].toString());
        return seen;
    }
};

TEST_F(HookInstallTest, InstalledAtStartOnTheMovieAndRemovedAtShutdown)
{
    ASSERT_TRUE(startWindow());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(modhook::FlashPlayerWindow.data(), window->Flash);

    QWidget* player = window->Flash;
    const QPoint centre(350, 300);
    EXPECT_EQ(pressesReaching([&] { QTest::mousePress(player, Qt::RightButton, {}, centre); }), QStringList{});
    QTest::mouseRelease(player, Qt::RightButton, {}, centre);
    EXPECT_EQ(pressesReaching([&] { QTest::mousePress(player, Qt::LeftButton, {}, centre); }),
              QStringList{QStringLiteral("spy-press:other")});
    QTest::mouseRelease(player, Qt::LeftButton, {}, centre);

    window->StopHook();
    EXPECT_EQ(pressesReaching([&] { QTest::mousePress(player, Qt::RightButton, {}, centre); }),
              QStringList{QStringLiteral("spy-press:right")});
    QTest::mouseRelease(player, Qt::RightButton, {}, centre);
}

TEST_F(HookInstallTest, AWindowWithoutAPlayerGoesOnWithoutTheHook)
{
    QWidget bare;
    auto* child = new QWidget(&bare);
    Q_UNUSED(child);
    EXPECT_EQ(modhook::findPlayerWindow(&bare), nullptr);
    modhook::HookWindow(nullptr, false); // removing when none was installed does nothing
}

} // namespace
