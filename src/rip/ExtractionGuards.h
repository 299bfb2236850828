#pragma once
// What an extraction holds while it runs, each released on every way out: the locked door, the
// decoding stream and the disabled main window.

#include "platform/audio/modBass.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace rip {

// Locks the drive's door; unlocks it when it goes.
class DoorLock {
public:
    explicit DoorLock(int drive) : drive_(bass::DWORD(drive)) { bass::BASS_CD_Door(drive_, bass::kDoorLock); }
    ~DoorLock() { bass::BASS_CD_Door(drive_, bass::kDoorUnlock); }
    DoorLock(const DoorLock&) = delete;
    DoorLock& operator=(const DoorLock&) = delete;

private:
    bass::DWORD drive_;
};

// Stops and frees the stream when it goes, unless that was done already.
class StreamHold {
public:
    explicit StreamHold(bass::HSTREAM stream) : stream_(stream) {}
    ~StreamHold() { release(); }
    StreamHold(const StreamHold&) = delete;
    StreamHold& operator=(const StreamHold&) = delete;

    void release()
    {
        if (stream_ == 0)
            return;
        bass::BASS_ChannelStop(stream_);
        bass::BASS_StreamFree(stream_);
        stream_ = 0;
    }

private:
    bass::HSTREAM stream_;
};

// Disables what a window shows; enables it again when it goes. Windows it owns (the ripping
// window with its Stop button) stay usable, and controls that were disabled before stay disabled.
class WindowDisabled {
public:
    explicit WindowDisabled(QWidget* window)
    {
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() || child->testAttribute(Qt::WA_ForceDisabled))
                continue;
            child->setEnabled(false);
            disabled_.append(child);
        }
    }
    ~WindowDisabled()
    {
        for (const QPointer<QWidget>& child : disabled_) {
            if (child)
                child->setEnabled(true);
        }
    }
    WindowDisabled(const WindowDisabled&) = delete;
    WindowDisabled& operator=(const WindowDisabled&) = delete;

private:
    QList<QPointer<QWidget>> disabled_;
};

} // namespace rip
