#include "platform/window/ScreenTwips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

Twips screenTwips(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return Twips::forDotsPerInch(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

} // namespace platform
