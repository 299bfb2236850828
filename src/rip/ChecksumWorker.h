#pragma once
// ChecksumWorker: sums the rip log's checksums on a thread of its own, so that reading a track and
// writing its file never wait for them (on a fast source they would cost a third of a WAV rip).
// The blocks handed over are not copied: the caller's buffer is swapped for a free one of the
// same size. Fed and finished on one thread (the user-interface thread); the sums are read only
// after finish().

#include "rip/Checksums.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace rip {

class ChecksumWorker {
public:
    ChecksumWorker() = default;
    // Sums what was handed over, then ends the thread.
    ~ChecksumWorker();
    ChecksumWorker(const ChecksumWorker&) = delete;
    ChecksumWorker& operator=(const ChecksumWorker&) = delete;

    // Hands the first `bytes` of `block` over to be summed into `sums`, which must live until
    // finish() returns. `block` comes back as another buffer of the same size (contents undefined).
    // Waits only while kMaxBlocks blocks are still waiting to be summed.
    void feed(TrackChecksums& sums, std::vector<char>& block, std::size_t bytes);
    // Returns once every block handed over has been summed.
    void finish();

    static constexpr std::size_t kMaxBlocks = 16;
    // The thread is woken when this many blocks wait (or by finish()), not for every block: a
    // wake-up per 20,000-byte block would cost more than summing it.
    static constexpr std::size_t kWakeBlocks = 8;

private:
    struct Block {
        TrackChecksums* sums;
        std::vector<char> data;
        std::size_t bytes;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> waiting_; // handed over, not yet summed
    std::vector<std::vector<char>> free_; // summed, ready to be handed back
    bool busy_ = false; // the thread is summing a block taken from waiting_
    bool flushing_ = false; // finish() waits: sum whatever waits, however few
    bool stopping_ = false;
    std::thread thread_; // started by the first feed
};

} // namespace rip
