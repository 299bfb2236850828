#pragma once
// What the face shows of the player beyond the designed variables: two movie variables of this
// program's own, each set only when its value changes.
//   "_root.PlayState"  "playing", "paused", "stopped" (a disc is listed, nothing plays),
//                      "ripping", "trayOpen", "noDisc" or "noTracks" (a disc without audio tracks)
//   "_root.DiscTitle"  "artist – album" of the disc in the drive; empty while there is none
// The designed variables are not touched. User-interface thread only.

#include "shared/AppState.h"

#include <QString>

namespace cd {
class TrackList;
}
namespace platform {
class MovieControl;
}
class QCheckBox;

namespace app {

class FaceStatus {
public:
    // `doorOpenBox` is the drive panel's "Drive is open" box, which the status poll keeps current.
    // All are borrowed and outlive this object.
    FaceStatus(const shared::AppState& state, const cd::TrackList& tracks, const QCheckBox& doorOpenBox,
               platform::MovieControl& movie);

    // Works out the state after a poll tick and tells the face what changed.
    void update();

    // The disc's title as the face shows it: "artist – album", or the one of the two that is known.
    static QString discTitle(const QString& artist, const QString& album);

private:
    QString playState() const;

    const shared::AppState& state_;
    const cd::TrackList& tracks_;
    const QCheckBox& doorOpenBox_;
    platform::MovieControl& movie_;
    QString sentState_; // empty: nothing sent yet
    QString sentTitle_;
    bool titleSent_ = false;
};

} // namespace app
