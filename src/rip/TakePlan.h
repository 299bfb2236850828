#pragma once
// Takes a rip plan from the settings panels as they stand, and the disc's texts from drive
// `drive` (the library's drive number). User-interface thread.

#include "rip/RipPlan.h"
#include "settings/FormatPanel.h"
#include "settings/GeneralOptionsPanel.h"

namespace rip {

RipPlan takePlan(const settings::FormatPanel& format, const settings::GeneralOptionsPanel& general,
                 const std::array<QString, 8>& wmaTagNames, int drive);

} // namespace rip
