#pragma once
// The notification routines registered on every playback stream. The audio library runs them on a
// thread of its own; each hands its work to the user-interface thread and returns at once.

#include "platform/audio/AudioTypes.h"

class frmMain;

namespace playback {

// End of the stream or of an attribute slide: the main window plays the next row.
bass::SyncProc TrackEndSync(frmMain& window);
// CD read error: the main window reports it.
bass::SyncProc CDErrorSync(frmMain& window);
// The sound device failed: the main window reports it.
bass::DeviceLostHandler DeviceLostNotice(frmMain& window);

} // namespace playback
