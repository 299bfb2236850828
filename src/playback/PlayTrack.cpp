// Playing a track, continuing with the next row, the stream-error message and the fade-out.
#include "app/frmMain.h"
#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "playback/PlaybackSyncs.h"

#include <cstdlib>

void frmMain::PlayTrack(int track)
{
    bass::BASS_ChannelStop(PlaybackChannel);
    PlaybackChannel = bass::BASS_CD_StreamCreate(bass::DWORD(DriveIndex), bass::DWORD(track),
                                                 bass::kStreamPlayAutoFreeReplace);
    bass::BASS_ChannelSetAttributes(PlaybackChannel, -1, std::abs(trackPanel.SliderVolume->value()), -101);
    bass::BASS_StreamPlay(PlaybackChannel, 1, 0);
    bass::BASS_ChannelSetSync(PlaybackChannel, bass::kSyncEnd, 0, playback::TrackEndSync(*this), bass::DWORD(track));
    bass::BASS_ChannelSetSync(PlaybackChannel, bass::kSyncCdError, 0, playback::CDErrorSync(*this), 0);
    bass::BASS_ChannelSetSync(PlaybackChannel, bass::kSyncSlide, 0, playback::TrackEndSync(*this), bass::DWORD(track));
}

void frmMain::PlayNextTrack(int /*lCurrentTrackNumber*/)
{
    // The continuation follows the selection; without a selected row nothing more plays.
    const int selected = selectedRow();
    if (selected < 0)
        return;
    const int next = selected == rowCount() - 1 ? 0 : selected + 1;
    PlayTrack(trackOfRow(next));
    selectRow(next);
}

void frmMain::CDError()
{
    bass::BASS_ChannelStop(PlaybackChannel);
    bass::BASS_StreamFree(PlaybackChannel);
    platform::showMessageBox({QStringLiteral("There was an error playing back an Audio CD stream. Most probable "
                                             "cause is the CD drive was opened."),
                              QStringLiteral("Error"), platform::MessageIcon::Critical, platform::MessageButtons::Ok});
    ClearTrackList();
    trackPanel.SliderPosition->setValue(0);
}

void frmMain::SoundDeviceLost()
{
    // The library has stopped the stream already; the position stays where the sound ended.
    platform::showMessageBox({QStringLiteral("The sound device stopped working. Check that it is connected, "
                                             "then press Play to try again."),
                              QStringLiteral("Digital output"), platform::MessageIcon::Critical,
                              platform::MessageButtons::Ok});
}

void frmMain::FadeOutPlayback()
{
    bass::BASS_ChannelSlideAttributes(PlaybackChannel, -1, 0, -101, 5000);
}

void frmMain::lsTracks_DblClick()
{
    // Without a selected row the first track is asked for.
    const int selected = selectedRow();
    PlayTrack(selected < 0 ? 0 : trackOfRow(selected));
}
