// The drive status poll: every 50 ms the door state, the automatic rebuild of an empty list, and
// the position of the playing track (or the progress of the track being ripped).
#include "app/frmMain.h"
#include "cd/DiscText.h"
#include "platform/audio/modBass.h"
#include "rip/RipState.h"
#include "shared/Rounding.h"

#include <exception>

namespace {

// Writes a door box. Unchanged boxes are left alone: a repaint here would repaint the face and
// every panel over it, 20 times a second.
void setDoorBox(QCheckBox* box, bool on)
{
    const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
    if (box->checkState() != state)
        box->setCheckState(state);
}

void showNothingPlaying(cd::TrackPanel& panel)
{
    panel.SliderPosition->setValue(0);
    panel.lblTrackPosition->setCaption(QString());
}

} // namespace

void frmMain::tmrPlaybackPosition_Timer()
{
    try {
        const auto drive = bass::DWORD(DriveIndex);
        QCheckBox* doorOpenBox = cdDrivePanel.chkRWFlags[cd::kBoxDriveIsOpen];
        setDoorBox(doorOpenBox, bass::BASS_CD_DoorIsOpen(drive) != 0);
        setDoorBox(cdDrivePanel.chkRWFlags[cd::kBoxDriveIsLocked], bass::BASS_CD_DoorIsLocked(drive) != 0);

        const bool doorOpen = doorOpenBox->checkState() == Qt::Checked;
        if (rowCount() == 0 && !doorOpen) {
            RefreshTrackList();
        } else if (rowCount() > 0 && doorOpen) {
            bass::BASS_ChannelStop(PlaybackChannel);
            ClearTrackList();
        }

        if (bass::BASS_ChannelIsActive(PlaybackChannel) == bass::kActiveStopped) {
            showNothingPlaying(trackPanel);
            return;
        }
        if (SeekDragging)
            return;

        // Byte counts are held in 32 bits.
        const auto length = std::uint32_t(bass::BASS_StreamGetLength(PlaybackChannel));
        const auto position = std::uint32_t(bass::BASS_ChannelGetPosition(PlaybackChannel));
        if (length == 0 || length == std::uint32_t(-1)) {
            // A stream without length has no position to show.
            showNothingPlaying(trackPanel);
            return;
        }
        const float fraction = float(position) / float(length);
        if (rip::IsRipping) {
            if (prgRipper)
                prgRipper->setValue(int(shared::roundHalfEven(double(fraction) * 100.0)));
        } else {
            trackPanel.SliderPosition->setValue(
                int(shared::roundHalfEven(double(fraction) * trackPanel.SliderPosition->maximum())));
        }
        if (rip::IsRipping || CancelRequested)
            return;

        const auto seconds = [this](std::uint32_t bytes) {
            return int(shared::roundHalfEven(double(bass::BASS_ChannelBytes2Seconds(PlaybackChannel, bytes))));
        };
        trackPanel.lblTrackPosition->setCaption(cd::Seconds2HMS(seconds(position)) + QStringLiteral(" / ")
                                                + cd::Seconds2HMS(seconds(length)));
    } catch (const std::exception&) {
        // A failing tick switches the poll off for the rest of the run, silently.
        tmrPlaybackPosition->stop();
    }
}
