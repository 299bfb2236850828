#pragma once
// Takes a rip plan from the settings panels as they stand, and the tags of its files from the texts
// of the disc in drive `drive` (the library's drive number): the composition root's reading of its
// panels for the rip job. User-interface thread.

#include "cd/DiscTexts.h"
#include "rip/RipPlan.h"
#include "views/FormatPanel.h"
#include "views/GeneralOptionsPanel.h"

namespace app {

rip::RipPlan takePlan(const settings::FormatPanel& format, const settings::GeneralOptionsPanel& general, int drive,
                      const cd::DiscTexts& texts);

} // namespace app
