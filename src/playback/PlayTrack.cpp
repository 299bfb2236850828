// Playing a track, continuing with the next row, the stream-error message and the fade-out.
#include "playback/Playback.h"

#include "platform/audio/modBass.h"
#include "platform/dialogs/MessageBox.h"
#include "playback/PlaybackSyncs.h"

#include <cstdlib>

namespace playback {

Playback::Playback(shared::AppState& state, cd::TrackPanel& panel, cd::TrackList& tracks)
    : state_(state)
    , panel_(panel)
    , tracks_(tracks)
{
}

void Playback::PlayTrack(int track)
{
    bass::BASS_ChannelStop(state_.PlaybackChannel);
    state_.PlaybackChannel = bass::BASS_CD_StreamCreate(bass::DWORD(state_.DriveIndex), bass::DWORD(track),
                                                        bass::kStreamPlayAutoFreeReplace);
    bass::BASS_ChannelSetAttributes(state_.PlaybackChannel, -1, std::abs(panel_.SliderVolume->value()), -101);
    bass::BASS_StreamPlay(state_.PlaybackChannel, 1, 0);
    bass::BASS_ChannelSetSync(state_.PlaybackChannel, bass::kSyncEnd, 0, TrackEndSync(*this), bass::DWORD(track));
    bass::BASS_ChannelSetSync(state_.PlaybackChannel, bass::kSyncCdError, 0, CDErrorSync(*this), 0);
    bass::BASS_ChannelSetSync(state_.PlaybackChannel, bass::kSyncSlide, 0, TrackEndSync(*this), bass::DWORD(track));
}

void Playback::PlayNextTrack(int /*lCurrentTrackNumber*/)
{
    // The continuation follows the selection; without a selected row nothing more plays.
    const int selected = tracks_.selectedRow();
    if (selected < 0)
        return;
    const int next = selected == tracks_.rowCount() - 1 ? 0 : selected + 1;
    PlayTrack(tracks_.trackOfRow(next));
    tracks_.selectRow(next);
}

void Playback::CDError()
{
    bass::BASS_ChannelStop(state_.PlaybackChannel);
    bass::BASS_StreamFree(state_.PlaybackChannel);
    platform::showMessageBox({QStringLiteral("There was an error playing back an Audio CD stream. Most probable "
                                             "cause is the CD drive was opened."),
                              QStringLiteral("Error"), platform::MessageIcon::Critical, platform::MessageButtons::Ok});
    tracks_.ClearTrackList();
    panel_.SliderPosition->setValue(0);
}

void Playback::SoundDeviceLost()
{
    // The library has stopped the stream already; the position stays where the sound ended.
    platform::showMessageBox({QStringLiteral("The sound device stopped working. Check that it is connected, "
                                             "then press Play to try again."),
                              QStringLiteral("Digital output"), platform::MessageIcon::Critical,
                              platform::MessageButtons::Ok});
}

void Playback::FadeOutPlayback()
{
    bass::BASS_ChannelSlideAttributes(state_.PlaybackChannel, -1, 0, -101, 5000);
}

void Playback::lsTracks_DblClick()
{
    // Without a selected row the first track is asked for.
    const int selected = tracks_.selectedRow();
    PlayTrack(selected < 0 ? 0 : tracks_.trackOfRow(selected));
}

} // namespace playback
