#pragma once
// Twips: 1440 to the inch. Designed positions and sizes are in twips; a length becomes pixels by
// dividing by the screen's twips per pixel (15 at 96 dots per inch, 12 at 120).

#include <QRect>
#include <cmath>

namespace platform {

struct Twips {
    int perPixelX = 15;
    int perPixelY = 15;

    // From the screen's logical dots per inch.
    static Twips forDotsPerInch(double dpiX, double dpiY)
    {
        return {int(std::lround(1440.0 / dpiX)), int(std::lround(1440.0 / dpiY))};
    }

    int toPixelsX(int twips) const { return int(std::lround(double(twips) / perPixelX)); }
    int toPixelsY(int twips) const { return int(std::lround(double(twips) / perPixelY)); }
    int fromPixelsX(int pixels) const { return pixels * perPixelX; }
    int fromPixelsY(int pixels) const { return pixels * perPixelY; }
    // A rectangle given in twips (left, top, width, height) in pixels.
    QRect rect(int left, int top, int width, int height) const
    {
        return {toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height)};
    }
};

} // namespace platform
