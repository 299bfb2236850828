// The drive list, the selected drive's capabilities and the command buttons of the main window.
#include "cd/DriveList.h"

#include "cd/DiscText.h"
#include "platform/audio/modBass.h"

#include <utility>

namespace {

// Flag bit shown by each of the capability boxes 0 to 10.
constexpr int kFlagBits[] = {0, 1, 2, 3, 4, 5, 20, 21, 22, 24, 25};

// A box value: 0 unchecked, 1 checked, 2 grayed.
void setBoxValue(QCheckBox* box, unsigned value)
{
    box->setCheckState(value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

} // namespace

namespace cd {

DriveList::DriveList(shared::AppState& state, CdDrivePanel& panel, CommandButtons& buttons, TrackList& tracks,
                     Playback playback)
    : state_(state)
    , panel_(panel)
    , buttons_(buttons)
    , tracks_(tracks)
    , playback_(std::move(playback))
{
}

void DriveList::EnumerateDrives()
{
    auto* list = panel_.cmbCDDrives;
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
    state_.LastDriveIndex = found - 1;
}

void DriveList::cmbCDDrives_Click()
{
    const QVariant data = panel_.cmbCDDrives->currentData();
    if (!data.isValid())
        return;
    state_.DriveIndex = data.toInt();
    tracks_.forgetDiscTextError();
    ShowDriveInfo();
    tracks_.RefreshTrackList();
}

void DriveList::ShowDriveInfo()
{
    bass::CdDriveInfo info{};
    info.size = sizeof(bass::CdDriveInfo);
    bass::BASS_CD_GetInfo(bass::DWORD(state_.DriveIndex), &info);

    auto& boxes = panel_.chkRWFlags;
    for (std::size_t box = 0; box < std::size(kFlagBits); ++box)
        setBoxValue(boxes[box], (info.flags >> kFlagBits[box]) & 1u);
    setBoxValue(boxes[11], info.canOpen);
    setBoxValue(boxes[12], info.canLock);

    auto& buttons = buttons_.cmdButton;
    buttons[cd::kButtonOpen]->setEnabled(info.canOpen != 0);
    buttons[cd::kButtonClose]->setEnabled(info.canOpen != 0);
    if (info.canLock != 0) {
        setBoxValue(boxes[cd::kBoxDriveIsLocked], bass::BASS_CD_DoorIsLocked(bass::DWORD(state_.DriveIndex)) ? 1 : 0);
        buttons[cd::kButtonLock]->setEnabled(true);
        buttons[cd::kButtonUnlock]->setEnabled(true);
    } else {
        setBoxValue(boxes[cd::kBoxDriveIsLocked], 2);
        buttons[cd::kButtonLock]->setEnabled(false);
        buttons[cd::kButtonUnlock]->setEnabled(false);
    }

    panel_.lblMaxReadSpeed->setCaption(cd::kbpsText(info.maxReadSpeed));
    panel_.lblCacheSize->setCaption(cd::kbpsText(info.cacheSize));
}

void DriveList::cmdButton_Click(int index)
{
    const auto drive = bass::DWORD(state_.DriveIndex);
    switch (index) {
    case cd::kButtonPlay:
        if (tracks_.selectedRow() >= 0)
            playback_.playTrack(tracks_.trackOfRow(tracks_.selectedRow()));
        break;
    case cd::kButtonPauseResume:
        if (bass::BASS_ChannelIsActive(state_.PlaybackChannel) == bass::kActivePaused)
            bass::BASS_ChannelResume(state_.PlaybackChannel);
        else
            bass::BASS_ChannelPause(state_.PlaybackChannel);
        break;
    case cd::kButtonStop: bass::BASS_ChannelStop(state_.PlaybackChannel); break;
    case cd::kButtonLock: bass::BASS_CD_Door(drive, bass::kDoorLock); break;
    case cd::kButtonUnlock: bass::BASS_CD_Door(drive, bass::kDoorUnlock); break;
    case cd::kButtonOpen:
        tracks_.ClearTrackList();
        bass::BASS_ChannelStop(state_.PlaybackChannel);
        bass::BASS_CD_Door(drive, bass::kDoorOpen);
        break;
    case cd::kButtonClose:
        bass::BASS_CD_Door(drive, bass::kDoorClose);
        ShowDriveInfo();
        break;
    case cd::kButtonFadeOut: playback_.fadeOut(); break;
    default: break;
    }
}

} // namespace cd
