#include "rip/ChecksumWorker.h"

namespace rip {

ChecksumWorker::~ChecksumWorker()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ChecksumWorker::feed(TrackChecksums& sums, std::vector<char>& block, std::size_t bytes)
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    changed_.wait(lock, [this] { return waiting_.size() < kMaxBlocks; });
    std::vector<char> replacement;
    if (!free_.empty() && free_.back().size() == block.size()) {
        replacement = std::move(free_.back());
        free_.pop_back();
    } else {
        replacement.resize(block.size());
    }
    waiting_.push_back({&sums, std::move(block), bytes});
    block = std::move(replacement);
    const bool wake = waiting_.size() >= kWakeBlocks;
    lock.unlock();
    if (wake)
        changed_.notify_all();
}

void ChecksumWorker::finish()
{
    std::unique_lock lock(mutex_);
    flushing_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return waiting_.empty() && !busy_; });
    flushing_ = false;
}

void ChecksumWorker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(
            lock, [this] { return stopping_ || waiting_.size() >= kWakeBlocks || (flushing_ && !waiting_.empty()); });
        if (waiting_.empty() && stopping_)
            return;
        // Once awake, everything waiting is summed.
        while (!waiting_.empty()) {
            Block block = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = true;
            lock.unlock();
            block.sums->feed(block.data.data(), block.bytes);
            lock.lock();
            busy_ = false;
            if (free_.size() < kMaxBlocks)
                free_.push_back(std::move(block.data));
            changed_.notify_all(); // room for the feeder; finish() may be waiting
        }
    }
}

} // namespace rip
