#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The library's notification thread: notification routines run here, one after another, never on
// the thread that caused them.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace bass {

class NotificationThread {
public:
    NotificationThread();
    ~NotificationThread();
    NotificationThread(const NotificationThread&) = delete;
    NotificationThread& operator=(const NotificationThread&) = delete;

    void post(std::function<void()> call);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace bass
