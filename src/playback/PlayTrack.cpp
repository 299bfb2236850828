// Playing a track of the disc in the selected drive.
#include "app/frmMain.h"
#include "platform/audio/modBass.h"

#include <cstdlib>

void frmMain::PlayTrack(int track)
{
    bass::BASS_ChannelStop(PlaybackChannel);
    PlaybackChannel = bass::BASS_CD_StreamCreate(bass::DWORD(DriveIndex), bass::DWORD(track),
                                                 bass::kStreamPlayAutoFreeReplace);
    bass::BASS_ChannelSetAttributes(PlaybackChannel, -1, std::abs(trackPanel.SliderVolume->value()), -101);
    bass::BASS_StreamPlay(PlaybackChannel, 1, 0);
}
