// The drive list, the selected drive's capabilities and the command buttons of the main window.
#include "app/frmMain.h"
#include "cd/DiscText.h"
#include "platform/audio/modBass.h"

namespace {

// Flag bit shown by each of the capability boxes 0 to 10.
constexpr int kFlagBits[] = {0, 1, 2, 3, 4, 5, 20, 21, 22, 24, 25};

// A box value: 0 unchecked, 1 checked, 2 grayed.
void setBoxValue(QCheckBox* box, unsigned value)
{
    box->setCheckState(value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

} // namespace

void frmMain::EnumerateDrives()
{
    auto* list = cdDrivePanel.cmbCDDrives;
    int found = 0;
    for (bass::DWORD drive = 0;; ++drive) {
        const char* description = bass::BASS_CD_GetDriveDescription(drive);
        if (!description)
            break;
        const QChar letter(65 + bass::BASS_CD_GetDriveLetter(drive));
        list->addSortedItem(QString(letter) + QStringLiteral(": ") + cd::AnsiPtrToString(description), int(drive));
        ++found;
    }
    if (list->count() > 0) {
        list->setCurrentIndex(0);
        cmbCDDrives_Click();
    }
    LastDriveIndex = found - 1;
}

void frmMain::cmbCDDrives_Click()
{
    const QVariant data = cdDrivePanel.cmbCDDrives->currentData();
    if (!data.isValid())
        return;
    DriveIndex = data.toInt();
    cdTextErrorShown_ = false;
    ShowDriveInfo();
    RefreshTrackList();
}

void frmMain::ShowDriveInfo()
{
    bass::CdDriveInfo info{};
    info.size = sizeof(bass::CdDriveInfo);
    bass::BASS_CD_GetInfo(bass::DWORD(DriveIndex), &info);

    auto& boxes = cdDrivePanel.chkRWFlags;
    for (std::size_t box = 0; box < std::size(kFlagBits); ++box)
        setBoxValue(boxes[box], (info.flags >> kFlagBits[box]) & 1u);
    setBoxValue(boxes[11], info.canOpen);
    setBoxValue(boxes[12], info.canLock);

    auto& buttons = commandButtons.cmdButton;
    buttons[cd::kButtonOpen]->setEnabled(info.canOpen != 0);
    buttons[cd::kButtonClose]->setEnabled(info.canOpen != 0);
    if (info.canLock != 0) {
        setBoxValue(boxes[cd::kBoxDriveIsLocked], bass::BASS_CD_DoorIsLocked(bass::DWORD(DriveIndex)) ? 1 : 0);
        buttons[cd::kButtonLock]->setEnabled(true);
        buttons[cd::kButtonUnlock]->setEnabled(true);
    } else {
        setBoxValue(boxes[cd::kBoxDriveIsLocked], 2);
        buttons[cd::kButtonLock]->setEnabled(false);
        buttons[cd::kButtonUnlock]->setEnabled(false);
    }

    cdDrivePanel.lblMaxReadSpeed->setCaption(cd::kbpsText(info.maxReadSpeed));
    cdDrivePanel.lblCacheSize->setCaption(cd::kbpsText(info.cacheSize));
}

void frmMain::cmdButton_Click(int index)
{
    const auto drive = bass::DWORD(DriveIndex);
    switch (index) {
    case cd::kButtonPlay:
        if (selectedRow() >= 0)
            PlayTrack(trackOfRow(selectedRow()));
        break;
    case cd::kButtonPauseResume:
        if (bass::BASS_ChannelIsActive(PlaybackChannel) == bass::kActivePaused)
            bass::BASS_ChannelResume(PlaybackChannel);
        else
            bass::BASS_ChannelPause(PlaybackChannel);
        break;
    case cd::kButtonStop: bass::BASS_ChannelStop(PlaybackChannel); break;
    case cd::kButtonLock: bass::BASS_CD_Door(drive, bass::kDoorLock); break;
    case cd::kButtonUnlock: bass::BASS_CD_Door(drive, bass::kDoorUnlock); break;
    case cd::kButtonOpen:
        ClearTrackList();
        bass::BASS_ChannelStop(PlaybackChannel);
        bass::BASS_CD_Door(drive, bass::kDoorOpen);
        break;
    case cd::kButtonClose:
        bass::BASS_CD_Door(drive, bass::kDoorClose);
        ShowDriveInfo();
        break;
    case cd::kButtonFadeOut: FadeOutPlayback(); break;
    default: break;
    }
}
