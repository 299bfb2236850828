#pragma once
// The settings store: copies the settings panels' controls to the registry key
// "Software\Orvandel Tamberlyn\Settings" under HKEY_LOCAL_MACHINE and back. The controls are the
// settings while the program runs; nothing else holds a copy. User-interface thread only.

#include "views/CdDrivePanel.h"
#include "views/FormatPanel.h"
#include "views/GeneralOptionsPanel.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace modSettings {

// The controls that hold the settings, borrowed from the main window. `driveChosen` runs after a
// stored drive has been selected in the drive list (the drive list then shows that drive).
struct Controls {
    settings::FormatPanel& format;
    settings::GeneralOptionsPanel& general;
    cd::CdDrivePanel& drives;
    std::function<void()> driveChosen;
};

// Writes all 22 values (the 18 designed ones, then "FLAC Level", "Online Lookups", "Test And Copy"
// and "Eject After Ripping"), and the selected drive's own read offset correction when the drive reports its name, from
// the controls in one replacement of the hive file (all or none; nothing is written when no value
// changed); true when every value is stored.
bool SaveSettings(const Controls& controls);
// Every stored value as the panels show it now: (name, text) in the order SaveSettings writes them.
// Equal lists mean equal settings: compare the lists taken before and after a change, or after a
// load and now, to learn whether the panels hold anything the store does not.
using SettingTexts = QList<QPair<QString, QString>>;
SettingTexts PanelSettings(const Controls& controls);
// Reads all of them into the controls. A value the control cannot take leaves it as it was, except
// the FLAC level, which then shows the default level 5.
void LoadSettings(const Controls& controls);
// Shows the selected drive's own read offset correction (none: unchecked; a drive that does not
// report its name cannot have one). May ask the drive (briefly).
void LoadOwnReadOffset(const Controls& controls);
// Reads the stored output format alone and selects it.
void RestoreFileFormat(const Controls& controls);

} // namespace modSettings
