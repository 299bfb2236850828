#pragma once
// Disables what a window shows while an extraction runs; enables it again when it goes. Windows it
// owns (the ripping window with its Stop button) stay usable, and controls that were disabled
// before stay disabled. User-interface thread.

#include <QList>
#include <QPointer>
#include <QWidget>

namespace rip {

class WindowDisabled {
public:
    explicit WindowDisabled(QWidget* window)
    {
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() || child->testAttribute(Qt::WA_ForceDisabled))
                continue;
            child->setEnabled(false);
            disabled_.append(child);
        }
    }
    ~WindowDisabled()
    {
        for (const QPointer<QWidget>& child : disabled_) {
            if (child)
                child->setEnabled(true);
        }
    }
    WindowDisabled(const WindowDisabled&) = delete;
    WindowDisabled& operator=(const WindowDisabled&) = delete;

private:
    QList<QPointer<QWidget>> disabled_;
};

} // namespace rip
