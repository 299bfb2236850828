#pragma once
#include "platform/window/Twips.h"

class QWidget;

namespace platform {
// Twips per pixel of the screen `widget` is on (the primary screen when it has none yet).
Twips screenTwips(const QWidget* widget = nullptr);
}
