/*
 * Installs one shared event filter on the player widget; each event it receives goes to
 * HookWindowProc, and a true answer stops it there. HookWindow attaches and detaches that filter,
 * and findPlayerWindow locates a widget to hand it.
 */
#include "app/modhook.h"

#include "platform/movie/MovieControl.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace modhook {

QPointer<QWidget> FlashPlayerWindow;

namespace {

class HookFilter final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return HookWindowProc(watched, event); }
};

// One instance serves each install and removal, because Qt detaches a filter only when given the
// same object.
HookFilter& filter()
{
    static HookFilter instance;
    return instance;
}

// The window the hook was installed on; stays set after removal, like the saved procedure.
QPointer<QWidget> hookedWindow;

} // namespace

QWidget* findPlayerWindow(const QWidget* window)
{
    if (!window)
        return nullptr;
    for (QObject* child : window->children()) {
        if (auto* player = qobject_cast<platform::MovieControl*>(child))
            return player;
    }
    return nullptr;
}

void HookWindow(QWidget* window, bool install)
{
    if (!window)
        return;
    if (install) {
        window->installEventFilter(&filter());
        hookedWindow = window;
    } else if (hookedWindow) {
        window->removeEventFilter(&filter());
    }
}

bool HookWindowProc(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a double-click as MouseButtonDblClick, so testing
    // MouseButtonPress alone would let it through.
    case QEvent::MouseButtonDblClick: return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::KeyPress: return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu;
    default: return false;
    }
}

} // namespace modhook
