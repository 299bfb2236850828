#pragma once
// The notification routines registered on every playback stream. The audio library runs them on a
// thread of its own; each hands its work to the user-interface thread and returns at once.

#include "platform/audio/AudioTypes.h"

namespace playback {

class Playback;

// End of the stream or of an attribute slide: the player plays the next row.
bass::SyncProc TrackEndSync(Playback& player);
// CD read error: the player reports it.
bass::SyncProc CDErrorSync(Playback& player);
// The sound device failed: the player reports it.
bass::DeviceLostHandler DeviceLostNotice(Playback& player);

} // namespace playback
