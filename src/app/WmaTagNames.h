#pragma once
#include <QString>
#include <array>

namespace app {
// The eight WMA tag names; index i names the tag of the tag box with index i.
std::array<QString, 8> makeWmaTagNames();
}
