#pragma once
// The settings store: copies the settings panels' controls to the registry key
// "Software\Orvandel Tamberlyn\Settings" under HKEY_LOCAL_MACHINE and back. The controls are the
// settings while the program runs; nothing else holds a copy. User-interface thread only.

class frmMain;

namespace modSettings {

// Writes all 18 values from the controls in one replacement of the hive file (all or none; nothing
// is written when no value changed); true when every value is stored.
bool SaveSettings(frmMain& window);
// Reads all 18 values into the controls. A value the control cannot take leaves it as it was.
void LoadSettings(frmMain& window);
// Reads the stored output format alone and selects it.
void RestoreFileFormat(frmMain& window);

} // namespace modSettings
