#include "platform/audio/detail/NotificationThread.h"

namespace bass {

NotificationThread::NotificationThread()
    : thread_([this] { run(); })
{
}

NotificationThread::~NotificationThread()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void NotificationThread::post(std::function<void()> call)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(call));
    }
    wake_.notify_all();
}

void NotificationThread::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        std::function<void()> call = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        call();
        lock.lock();
    }
}

} // namespace bass
