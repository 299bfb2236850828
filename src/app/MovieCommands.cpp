// The face's commands: each text is compared exactly, in table order, and the first equal entry
// runs. The args text is ignored; an unknown text does nothing.
#include "app/frmMain.h"
#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/movie/MovieControl.h"
#include "platform/registry/Registry.h"
#include "platform/window/WindowDrag.h"
#include "settings/modSettings.h"

#include <array>

namespace {

using Command = void (*)(frmMain&);

void showPanel(QWidget* panel)
{
    panel->setVisible(true);
    panel->raise();
}

// The face's name of each panel's section, as the face's own variable "_root.Section" takes it.
struct PanelSection {
    QWidget* panel;
    const char* section;
};

std::array<PanelSection, 4> panelSections(frmMain& w)
{
    return {{{w.trackPanel.frMain, "tracks"},
             {w.cdDrivePanel.frCDInfo, "drive"},
             {w.formatPanel.frFileFormat, "format"},
             {w.generalOptions.frGeneralOptions, "general"}}};
}

void hidePanels(frmMain& w)
{
    w.panelBeforeHide = w.raisedPanel();
    w.trackPanel.frMain->setVisible(false);
    w.cdDrivePanel.frCDInfo->setVisible(false);
    w.formatPanel.frFileFormat->setVisible(false);
    w.generalOptions.frGeneralOptions->setVisible(false);
}

// Locks an unlocked door and unlocks a locked one; the face is told first.
void toggleLock(frmMain& w)
{
    const bool locked = bass::BASS_CD_DoorIsLocked(bass::DWORD(w.DriveIndex)) != 0;
    w.Flash->SetVariable(QStringLiteral("_root.lock"), locked ? QStringLiteral("0") : QStringLiteral("1"));
    w.Flash->SetVariable(QStringLiteral("_root.lockFlag"), QStringLiteral("1"));
    bass::BASS_CD_Door(bass::DWORD(w.DriveIndex), locked ? bass::kDoorUnlock : bass::kDoorLock);
}

// Opens a closed tray and closes an open one, unless the door is locked.
void toggleDoor(frmMain& w)
{
    const auto drive = bass::DWORD(w.DriveIndex);
    if (bass::BASS_CD_DoorIsLocked(drive))
        return;
    bass::BASS_ChannelStop(w.PlaybackChannel);
    bass::BASS_CD_Door(drive, bass::BASS_CD_DoorIsOpen(drive) ? bass::kDoorClose : bass::kDoorOpen);
    w.ShowDriveInfo();
    w.RefreshTrackList();
}

// Plays the track of `row` (0-based), then selects that row.
void playRow(frmMain& w, int row)
{
    w.PlayTrack(w.trackOfRow(row));
    w.selectRow(row);
}

// The track commands need rows and, except for first and last, a selected row.
void first(frmMain& w)
{
    if (w.rowCount() > 0)
        playRow(w, 0);
}

void last(frmMain& w)
{
    if (w.rowCount() > 0)
        playRow(w, w.rowCount() - 1);
}

void next(frmMain& w)
{
    const int selected = w.selectedRow();
    if (selected < 0)
        return;
    playRow(w, selected == w.rowCount() - 1 ? 0 : selected + 1);
}

void previous(frmMain& w)
{
    const int selected = w.selectedRow();
    if (selected < 0)
        return;
    playRow(w, selected == 0 ? w.rowCount() - 1 : selected - 1);
}

void play(frmMain& w)
{
    bass::BASS_Init(1, 44100, 0, &w, nullptr);
    if (bass::BASS_ChannelIsActive(w.PlaybackChannel) == bass::kActivePaused) {
        bass::BASS_ChannelResume(w.PlaybackChannel);
        return;
    }
    const int selected = w.selectedRow();
    if (selected >= 0)
        w.PlayTrack(w.trackOfRow(selected));
}

// Stops playback, then rips the checked rows in the ripping window.
void rip(frmMain& w)
{
    bass::BASS_ChannelStop(w.PlaybackChannel);
    w.openRippingWindow();
}

// The help pages in the program's own help window (Help.chm stays beside the program for readers of
// compiled help).
void help(frmMain& w)
{
    w.showHelp();
}

void reportSaveFailure()
{
    platform::showMessageBox(
        {QStringLiteral("Settings could not be saved.\r\n") + winreg::hivePath(winreg::HKEY_LOCAL_MACHINE),
         QStringLiteral("Error"), platform::MessageIcon::Critical, platform::MessageButtons::Ok});
}

// Saves the settings and says whether every value was stored.
void apply(frmMain& w)
{
    if (w.SaveSettings()) {
        platform::showMessageBox({QStringLiteral("Settings have been saved."), QStringLiteral("Done"),
                                  platform::MessageIcon::Information, platform::MessageButtons::Ok});
    } else {
        reportSaveFailure();
    }
    w.repaint();
}

// Before the stored settings are loaded over the panels: changes the user has not saved are saved
// (Yes), discarded by the load (No) or kept (Cancel). False when the command must not go on: the
// user cancelled, or the save failed (reported), so that the load loses nothing.
bool settleUnsavedSettings(frmMain& w)
{
    if (!w.settingsChanged())
        return true;
    switch (platform::showMessageBox({QStringLiteral("Save the changed settings?"), platform::kApplicationTitle,
                                      platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel})) {
    case platform::MessageAnswer::Yes:
        if (w.SaveSettings())
            return true;
        reportSaveFailure();
        return false;
    case platform::MessageAnswer::No: return true;
    default: return false;
    }
}

// The user kept unsaved settings (Cancel): the panel the face hid before its command comes back,
// and the face is told to show that section again (it switched to its new section already).
void stayOnSettings(frmMain& w)
{
    const QString section = [&w] {
        for (const PanelSection& entry : panelSections(w)) {
            if (entry.panel == w.panelBeforeHide)
                return QString::fromLatin1(entry.section);
        }
        return QStringLiteral("disc");
    }();
    if (w.panelBeforeHide)
        showPanel(w.panelBeforeHide);
    // Emptied first, so that the same section sent twice still reaches the face.
    w.Flash->SetVariable(QStringLiteral("_root.Section"), QString());
    w.Flash->SetVariable(QStringLiteral("_root.Section"), section);
}

void showTrackPanel(frmMain& w)
{
    if (!settleUnsavedSettings(w)) {
        stayOnSettings(w);
        return;
    }
    showPanel(w.trackPanel.frMain);
    w.LoadSettings();
}

void reloadSettings(frmMain& w)
{
    if (settleUnsavedSettings(w))
        w.LoadSettings();
}

struct Entry {
    const char* text;
    Command run;
};

const std::array<Entry, 25> kCommands{{
    {"IDC_FS_Drag", [](frmMain& w) { platform::BeginWindowDrag(&w); }},
    {"IDC_FS_Close", [](frmMain& w) { w.close(); }},
    {"IDC_FS_Minimize", [](frmMain& w) { w.showMinimized(); }},
    {"IDC_FS_Help", help},
    {"IDC_FS_ShowExtract", showTrackPanel},
    {"IDC_FS_Hide", hidePanels},
    {"IDC_FS_Extract", hidePanels},
    {"IDC_FS_ShowSettings", [](frmMain& w) { showPanel(w.generalOptions.frGeneralOptions); }},
    {"IDC_FS_General", [](frmMain& w) { showPanel(w.generalOptions.frGeneralOptions); }},
    {"IDC_FS_CD Drive", [](frmMain& w) { showPanel(w.cdDrivePanel.frCDInfo); }},
    {"IDC_FS_output format", [](frmMain& w) { showPanel(w.formatPanel.frFileFormat); }},
    {"IDC_FS_lock", toggleLock},
    {"IDC_FS_Unlock", toggleLock},
    {"IDC_FS_unlock", toggleLock},
    {"IDC_FS_ExtractBtn", rip},
    {"IDC_FS_Begin", first},
    {"IDC_FS_End", last},
    {"IDC_FS_Play", play},
    {"IDC_FS_Stop", [](frmMain& w) { bass::BASS_ChannelStop(w.PlaybackChannel); }},
    {"IDC_FS_Pause", [](frmMain& w) { bass::BASS_ChannelPause(w.PlaybackChannel); }},
    {"IDC_FS_Next", next},
    {"IDC_FS_Previous", previous},
    {"IDC_FS_OpenFiles", toggleDoor},
    {"IDC_FS_Settings", reloadSettings},
    {"IDC_FS_Apply", apply},
}};

} // namespace

void frmMain::Flash_FSCommand(const QString& command, const QString& /*args*/)
{
    for (const Entry& entry : kCommands) {
        if (command == QLatin1String(entry.text)) {
            entry.run(*this);
            return;
        }
    }
}
