#pragma once
// A real number becomes a whole number by rounding to the nearest, halves to the even neighbour.

#include <cmath>

namespace shared {

inline long long roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return static_cast<long long>(floor) + 1;
    if (fraction < 0.5)
        return static_cast<long long>(floor);
    const auto lower = static_cast<long long>(floor);
    return lower % 2 == 0 ? lower : lower + 1;
}

} // namespace shared
