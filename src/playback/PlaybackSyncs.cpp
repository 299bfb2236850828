#include "playback/PlaybackSyncs.h"

#include "playback/Playback.h"

#include <QCoreApplication>
#include <QPointer>

namespace playback {
namespace {

// Runs `work` on the user-interface thread if the player still exists then. The call is queued to
// the application object, which outlives every player.
template<class Work>
void onUserInterfaceThread(const QPointer<Playback>& player, Work work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [player, work] {
            if (player)
                work(*player);
        },
        Qt::QueuedConnection);
}

} // namespace

bass::SyncProc TrackEndSync(Playback& player)
{
    QPointer<Playback> target(&player);
    return [target](bass::HSYNC, bass::DWORD, bass::DWORD, bass::DWORD user) {
        onUserInterfaceThread(target, [user](Playback& w) { w.PlayNextTrack(int(user)); });
    };
}

bass::SyncProc CDErrorSync(Playback& player)
{
    QPointer<Playback> target(&player);
    return [target](bass::HSYNC, bass::DWORD, bass::DWORD, bass::DWORD) {
        onUserInterfaceThread(target, [](Playback& w) { w.CDError(); });
    };
}

bass::DeviceLostHandler DeviceLostNotice(Playback& player)
{
    QPointer<Playback> target(&player);
    return [target] { onUserInterfaceThread(target, [](Playback& w) { w.SoundDeviceLost(); }); };
}

} // namespace playback
