#pragma once
// Reads one audio track of a disc through libcdio-paranoia with full error correction (overlap
// verification, jitter and drop fixes, re-reads). Not thread-safe: one owner reads at a time.

#include "platform/audio/CdioHandles.h"
#include "platform/audio/Disc.h"

#include <cstdint>
#include <memory>

namespace bass::cd {

class TrackReader {
public:
    // Opens a reader on track `index` (0-based) of `disc`; null when the source cannot be read.
    static std::unique_ptr<TrackReader> open(std::shared_ptr<Disc> disc, std::size_t index);
    ~TrackReader();
    TrackReader(const TrackReader&) = delete;
    TrackReader& operator=(const TrackReader&) = delete;

    std::uint64_t length() const { return std::uint64_t(track_.sectors) * kSectorBytes; }
    std::uint64_t position() const { return position_; }
    bool failed() const { return failed_; }

    // Moves to byte `position` (clamped to the length).
    void seek(std::uint64_t position);
    // Copies up to `bytes` bytes from the current position. Returns the number copied: fewer at
    // the end of the track, and -1 after a read error (also when the disc has left the drive).
    long read(void* buffer, std::size_t bytes);

private:
    TrackReader() = default;
    bool loadSector(std::uint64_t sectorIndex);

    std::shared_ptr<Disc> disc_;
    TrackEntry track_;
    CdioPtr handle_;
    CddaPtr cdda_;
    ParanoiaPtr paranoia_;
    std::uint64_t position_ = 0;
    std::uint64_t loadedSector_ = UINT64_MAX;  // index in the track of the sector in `sector_`
    std::uint64_t nextParanoiaSector_ = UINT64_MAX;
    bool failed_ = false;
    unsigned char sector_[kSectorBytes] = {};
};

} // namespace bass::cd
