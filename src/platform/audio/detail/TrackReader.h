#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// Reads one audio track of a disc through libcdio-paranoia. Not thread-safe: one thread owns a
// reader and every call on it may block for as long as the drive takes (seconds on a damaged disc).
//
// Two ways of reading:
//  - Secure (ripping): full correction (overlap verification, jitter and drop fixes, re-reads); a
//    sector paranoia gives up on fails the read. An image file (not in a simulated drive) reads the
//    same every time, so it is read once through paranoia without verification, and any failed
//    read fails the sector.
//  - Fast (a rip's first pass, proven afterwards by its checksums): a drive is read once through
//    paranoia without verification; a sector that cannot be read is delivered as silence and
//    counted as skipped, and reading goes on. A plain image file reads as in Secure.
//  - Listening (playback): plain reads without verification, a few tries each; a sector that still
//    cannot be read is delivered as silence and reading goes on. Only a disc that has left the
//    drive fails.
//
// Every sector goes through the reader's own read function (the disc's sector source, or
// libcdio's read), with the simulated drive's behaviour on top where the disc has one. Paranoia
// reads only the track's own sectors (nothing of the tracks around it). What one sector may cost
// paranoia is bounded (it could otherwise re-read a sector that never comes back for ever, or, on
// a track whose first sector never reads, loop without end): past the bound, once paranoia has
// given up on the sector, or once the reader is abandoned, every read fails in the way that makes
// paranoia return at once, and the sector is unreadable.
//
// A drive's read offset correction of N samples shifts what the reader delivers: the track's
// sample i is the drive's sample i + N (of the sectors the track starts with), so the reader also
// reads the neighbouring tracks' sectors where the shift reaches them. What would lie before the
// disc's first sector or at or past its lead-out is silence, never read. A plain image (not in a
// simulated drive) is always read with 0.

#include "platform/audio/detail/CdioHandles.h"
#include "platform/audio/detail/Disc.h"

#include "platform/audio/AudioTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace bass::cd {

enum class ReadMode { Secure, Fast, Listening };

// What a reader met, counted by the thread that reads and read by any thread (the stream's
// caller asks while the reader thread still counts). Shared: the library keeps it after the
// stream and its reader are gone. Counts are sectors of the track.
struct ReadCounters {
    explicit ReadCounters(CdReadMode readMode)
        : mode(readMode)
    {
    }
    const CdReadMode mode;
    std::atomic<std::uint64_t> reRead{0}; // loaded after a failed or short read or a paranoia fix-up
    std::atomic<std::uint64_t> skipped{0}; // unreadable: paranoia gave up, or heard as silence
    std::atomic<std::uint64_t> firstUnreadable{UINT64_MAX}; // the first of them; UINT64_MAX for none
};

class TrackReader {
public:
    // Opens a reader on track `index` (0-based) of `disc`, with the drive's read offset correction
    // `readOffset` in samples; null when the source cannot be read.
    static std::unique_ptr<TrackReader> open(std::shared_ptr<Disc> disc, std::size_t index, ReadMode mode,
                                             int readOffset = 0);
    ~TrackReader();
    TrackReader(const TrackReader&) = delete;
    TrackReader& operator=(const TrackReader&) = delete;

    std::uint64_t length() const { return std::uint64_t(track_.sectors) * kSectorBytes; }
    std::uint64_t position() const { return position_; }
    bool failed() const { return failed_; }
    ReadMode mode() const { return mode_; }
    // True once the disc has left the drive. Any thread.
    bool discRemoved() const { return disc_->removed(); }
    // Sectors that could not be read and were delivered as silence (listening and fast only).
    std::uint64_t concealedSectors() const { return concealed_; }
    // The counts of re-read and skipped sectors, and the way this reader reads. Never null.
    const std::shared_ptr<const ReadCounters>& counters() const { return sharedCounters_; }

    // Moves to byte `position` (clamped to the length); a failed reader tries again from there.
    void seek(std::uint64_t position);
    // From now on every drive read of this reader fails at once: a read in progress ends with the
    // drive's read under way, and nothing more is asked of the drive. Any thread.
    void abandon() { abandoned_ = true; }
    // Copies up to `bytes` bytes from the current position. Returns the number copied: fewer at
    // the end of the track or when a sector cannot be read (the bytes before it are copied, the
    // reader has failed and its position is the sector's start), and -1 for a read that fails
    // from its start (also when the disc has left the drive).
    long read(void* buffer, std::size_t bytes);

    // Paranoia's read hook calls this for the reader that is reading on the calling thread.
    long readSectors(void* buffer, lsn_t first, long count);

private:
    TrackReader() = default;
    // Sector indexes count from the track's first sector and may lie before it or past its end
    // (a read offset reaches into the neighbouring tracks).
    bool loadSector(std::int64_t sectorIndex);
    bool loadSectorForListening(std::int64_t sectorIndex);
    // A fast pass delivers a sector that could not be loaded as silence: true when it did.
    bool concealForFastPass(std::int64_t sectorIndex);
    // Counts sector `sectorIndex` as unreadable; `cause`, where known, is the sector that the drive
    // could not read on the way to it. Both are reported as sectors of the track (clamped to it).
    void countSkipped(std::int64_t sectorIndex, std::int64_t cause);
    long readSource(void* buffer, lsn_t first, long count);
    long readBelow(void* buffer, lsn_t first, long count);
    long readThrough(void* buffer, lsn_t first, long count);
    // Makes paranoia give up the sector it is loading: it returns at once without more reads.
    static long giveUp();

    std::shared_ptr<Disc> disc_;
    TrackEntry track_;
    ReadMode mode_ = ReadMode::Secure;
    CdioPtr handle_;
    CddaPtr cdda_;
    ParanoiaPtr paranoia_;
    long (*libcdioRead_)(cdrom_drive_t*, void*, lsn_t, long) = nullptr;
    static constexpr std::int64_t kNoSector = INT64_MIN;
    std::uint64_t position_ = 0;
    std::int64_t shiftBytes_ = 0; // the read offset correction, in bytes
    lsn_t discLeadOut_ = 0; // sectors from here on are silence, as those before sector 0
    lsn_t spanFirst_ = 0; // the sectors the track's samples come from: [spanFirst_, spanEnd_)
    lsn_t spanEnd_ = 0;
    std::int64_t loadedSector_ = kNoSector; // index (from the track's start) of the sector in `sector_`
    std::int64_t nextParanoiaSector_ = kNoSector;
    std::uint64_t concealed_ = 0;
    // Reads paranoia may still make for the sector being loaded; once either is spent every read
    // fails and the sector counts as unreadable.
    int readsLeft_ = 0;
    int failedReadsLeft_ = 0;
    lsn_t loading_ = 0; // the sector (LSN) being loaded
    bool anyShortRead_ = false; // any drive read while the sector was loaded came back short
    lsn_t firstUnread_ = CDIO_INVALID_LSN; // the first sector from `loading_` on that a read left out
    // Read once (an image file): the first sector a short read left out since paranoia last moved;
    // paranoia fills it with silence, so it and what follows it fail when they are loaded.
    lsn_t unreadFrom_ = CDIO_INVALID_LSN;
    std::int64_t lastSkipped_ = kNoSector; // a sector that fails again is not counted twice
    std::shared_ptr<ReadCounters> counters_;
    std::shared_ptr<const ReadCounters> sharedCounters_;
    bool verified_ = true; // false for an image file: read once, without paranoia's comparisons
    bool budgetSpent_ = false;
    bool failed_ = false;
    std::atomic<bool> abandoned_{false};
    unsigned char sector_[kSectorBytes] = {};
};

} // namespace bass::cd
