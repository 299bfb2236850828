#include "playback/PlaybackSyncs.h"

#include "app/frmMain.h"

#include <QCoreApplication>
#include <QPointer>

namespace playback {
namespace {

// Runs `work` on the user-interface thread if the window still exists then. The call is queued to
// the application object, which outlives every window.
template <class Work> void onUserInterfaceThread(const QPointer<frmMain>& window, Work work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window, work] {
            if (window)
                work(*window);
        },
        Qt::QueuedConnection);
}

} // namespace

bass::SyncProc TrackEndSync(frmMain& window)
{
    QPointer<frmMain> target(&window);
    return [target](bass::HSYNC, bass::DWORD, bass::DWORD, bass::DWORD user) {
        onUserInterfaceThread(target, [user](frmMain& w) { w.PlayNextTrack(int(user)); });
    };
}

bass::SyncProc CDErrorSync(frmMain& window)
{
    QPointer<frmMain> target(&window);
    return [target](bass::HSYNC, bass::DWORD, bass::DWORD, bass::DWORD) {
        onUserInterfaceThread(target, [](frmMain& w) { w.CDError(); });
    };
}

bass::DeviceLostHandler DeviceLostNotice(frmMain& window)
{
    QPointer<frmMain> target(&window);
    return [target] { onUserInterfaceThread(target, [](frmMain& w) { w.SoundDeviceLost(); }); };
}

} // namespace playback
