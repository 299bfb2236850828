#pragma once
// Playback: plays disc tracks of the selected drive through the sound device, continues with the
// next row when a track ends, and serves the volume, balance and position sliders of the track
// panel. The playing stream is state.PlaybackChannel. User-interface thread only; the stream's
// notifications reach it through PlaybackSyncs.

#include "cd/TrackList.h"
#include "shared/AppState.h"
#include "views/TrackPanel.h"

#include <QObject>

namespace playback {

class Playback : public QObject {
    Q_OBJECT
public:
    // Everything is borrowed and outlives this object.
    Playback(shared::AppState& state, cd::TrackPanel& panel, cd::TrackList& tracks);

    // Connects the sliders and the list's double click of the track panel.
    void connectControls();

    // Plays disc track `track` (0-based), replacing the playing stream.
    void PlayTrack(int track);
    // The playing track ended: the row after the selected one plays (after the last, the first).
    void PlayNextTrack(int lCurrentTrackNumber);
    void CDError();
    // The sound device failed while playing (the library's device-lost routine, queued here).
    void SoundDeviceLost();
    void FadeOutPlayback();
    void lsTracks_DblClick();
    void SliderVolume_Scroll();
    void SliderVolume_Change();
    void SliderBalance_Scroll();
    void SliderPosition_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A mouse event of the track list that lands on a row's Title cell.
    bool overATitle(QEvent* event) const;

private:
    shared::AppState& state_;
    cd::TrackPanel& panel_;
    cd::TrackList& tracks_;
};

} // namespace playback
