#include "platform/window/WindowDrag.h"

#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {
namespace {

// Moves the window with the pointer while the event loop `loop` runs, and ends that loop (and itself
// as a filter) on the release of any mouse button, on the loss of the focus (another window or
// program became active), or on Escape, which puts the window back where it was. So a release that
// never reaches this program (it happened over another window) cannot leave the filter in place.
class PointerDrag final : public QObject {
public:
    PointerDrag(QWidget* window, QEventLoop& loop)
        : window_(window)
        , loop_(loop)
        , start_(window->pos())
        , grabOffset_(QCursor::pos() - window->frameGeometry().topLeft())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PointerDrag() override { end(); }
    PointerDrag(const PointerDrag&) = delete;
    PointerDrag& operator=(const PointerDrag&) = delete;

    bool ended() const { return ended_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (window_)
                window_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grabOffset_);
            break;
        case QEvent::MouseButtonRelease: end(); break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                if (window_)
                    window_->move(start_);
                end();
                return true;
            }
            break;
        case QEvent::WindowDeactivate: end(); break;
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                end();
            break;
        default: break;
        }
        if (!window_)
            end();
        return false;
    }

private:
    void end()
    {
        if (ended_)
            return;
        ended_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        loop_.quit();
    }

    QPointer<QWidget> window_;
    QEventLoop& loop_;
    QPoint start_;
    QPoint grabOffset_;
    bool ended_ = false;
};

// True while the left button is down on the X display, asked of the X server itself: during the
// window manager's move the button's events go to the window manager, never to this program.
// False when the display is not X (nothing to ask).
bool leftButtonDownOnX()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply)
        return false;
    const bool down = (reply->mask & XCB_BUTTON_MASK_1) != 0;
    std::free(reply);
    return down;
}

// Runs the window's events until the left button is up, looking every 15 ms.
void waitForLeftButtonRelease()
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        if (!leftButtonDownOnX())
            loop.quit();
    });
    poll.start(15);
    if (leftButtonDownOnX())
        loop.exec();
}

} // namespace

void BeginWindowDrag(QWidget* window)
{
    if (!window)
        return;
    QWidget* top = window->window();
    QWindow* handle = top->windowHandle();
    if (handle && handle->startSystemMove()) {
        waitForLeftButtonRelease();
        return;
    }
    // Without a window manager: the window follows the pointer while the button is held.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return; // released already: nothing to follow
    QEventLoop loop;
    PointerDrag drag(top, loop);
    loop.exec();
}

} // namespace platform
