#include "platform/window/WindowDrag.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

// Moves the window with the pointer until the left button is released; deletes itself then.
class PointerDrag final : public QObject {
public:
    explicit PointerDrag(QWidget* window)
        : window_(window), grabOffset_(QCursor::pos() - window->frameGeometry().topLeft())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove && window_) {
            window_->move(QCursor::pos() - grabOffset_);
        } else if (event->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint grabOffset_;
};

} // namespace

void BeginWindowDrag(QWidget* window)
{
    if (!window)
        return;
    QWindow* handle = window->window()->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    new PointerDrag(window->window());  // owns itself until the button is released
}

} // namespace platform
