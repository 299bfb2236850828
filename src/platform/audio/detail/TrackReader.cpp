#include "platform/audio/detail/TrackReader.h"

#include "platform/audio/detail/DiscSource.h"
#include "platform/audio/detail/SimulatedDrive.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace bass::cd {
namespace {

// paranoia reports through plain callbacks without a context: the reader reading on this thread
// is kept here while paranoia runs, and it records that paranoia gave up on a sector (a skip) or
// had to correct what it read (a fix-up: the sector counts as re-read).
thread_local TrackReader* activeReader = nullptr;
thread_local bool readErrorSeen = false;
thread_local bool fixupSeen = false;

void paranoiaCallback(long, paranoia_cb_mode_t mode)
{
    switch (mode) {
    case PARANOIA_CB_SKIP: readErrorSeen = true; break;
    case PARANOIA_CB_FIXUP_EDGE:
    case PARANOIA_CB_FIXUP_ATOM:
    case PARANOIA_CB_FIXUP_DROPPED:
    case PARANOIA_CB_FIXUP_DUPED:
    case PARANOIA_CB_REPAIR:
    case PARANOIA_CB_SCRATCH:
    case PARANOIA_CB_READERR: fixupSeen = true; break;
    default: break;
    }
}

long hookedRead(cdrom_drive_t*, void* buffer, lsn_t first, long count)
{
    return activeReader ? activeReader->readSectors(buffer, first, count) : -1;
}

// Marks the reader as the one reading on this thread for as long as it lives.
class ActiveReader {
public:
    explicit ActiveReader(TrackReader* reader)
        : previous_(activeReader)
    {
        activeReader = reader;
    }
    ~ActiveReader() { activeReader = previous_; }
    ActiveReader(const ActiveReader&) = delete;
    ActiveReader& operator=(const ActiveReader&) = delete;

private:
    TrackReader* previous_;
};

constexpr int kSecureRetries = 20;
// What loading one sector may cost before it counts as unreadable: failed drive reads (a sound
// sector costs none; one that paranoia can repair a few for each of its re-reads), and drive reads
// of any kind (paranoia reads overlapping blocks and verifies each one; data that never reads the
// same twice would keep it going for ever).
constexpr int kSecureFailedReads = 60;
constexpr int kReadsPerSector = 2000;
// Listening reads each sector straight from the drive, trying this often before it is silence.
constexpr int kListeningAttempts = 3;

// Paranoia reads and verifies in blocks as large as the drive cache it models (1,200 sectors, 16 s
// of sound): a second read of a block must come from the disc, not from the drive's cache. Nothing
// of a block is verified before it has been read twice, so on a slow drive verified sound comes
// out in bursts far apart (32 s at 1x). A simulated drive has no cache: its blocks are what the
// drive reads in 0.4 s at its pace, so that verified sound comes out about once a second, but not
// smaller than kLeastBlock sectors, below which paranoia's overlap between blocks (the sectors it
// reads again to find each block's place) costs more than it gains.
constexpr int kParanoiaBlock = 1200;
constexpr int kLeastBlock = 60;
constexpr double kBlockSeconds = 0.4;

// The whole part of a / b, rounded down (b > 0).
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int blockSectors(const SimulatedDrive* simulation)
{
    if (!simulation || simulation->sectorsPerSecond() <= 0)
        return kParanoiaBlock;
    const double sectors = std::round(simulation->sectorsPerSecond() * kBlockSeconds);
    return int(std::clamp(sectors, double(kLeastBlock), double(kParanoiaBlock)));
}

} // namespace

std::unique_ptr<TrackReader> TrackReader::open(std::shared_ptr<Disc> disc, std::size_t index, ReadMode mode,
                                               int readOffset)
{
    if (!disc || index >= disc->tracks().size())
        return nullptr;
    std::unique_ptr<TrackReader> reader(new TrackReader);
    reader->track_ = disc->tracks()[index];
    reader->mode_ = mode;
    const bool plainImage = disc->isImage() && !disc->simulation();
    reader->shiftBytes_ = plainImage ? 0 : std::int64_t(readOffset) * 4;
    reader->discLeadOut_ = disc->leadOut();
    const auto sectorBytes = std::int64_t(kSectorBytes);
    const std::int64_t firstByte = std::int64_t(reader->track_.firstSector) * sectorBytes + reader->shiftBytes_;
    const std::int64_t lastByte = firstByte + std::int64_t(reader->length()) - 1;
    reader->spanFirst_ = lsn_t(std::max<std::int64_t>(floorDiv(firstByte, sectorBytes), 0));
    reader->spanEnd_ = lsn_t(std::min<std::int64_t>(floorDiv(lastByte, sectorBytes) + 1, reader->discLeadOut_));
    reader->handle_ = openSource(disc->source());
    if (!reader->handle_)
        return nullptr;
    reader->cdda_.reset(cdio_cddap_identify_cdio(reader->handle_.get(), CDDA_MESSAGE_FORGETIT, nullptr));
    if (!reader->cdda_)
        return nullptr;
    // Image data is little-endian PCM as written; never let paranoia guess and swap it (set before
    // opening, so the open does not scan the image for it: a cue image's libcdio data file is empty).
    if (disc->isImage())
        reader->cdda_->bigendianp = 0;
    if (cdio_cddap_open(reader->cdda_.get()) != 0)
        return nullptr;
    // Every sector paranoia reads passes through readSectors().
    reader->libcdioRead_ = reader->cdda_->read_audio;
    reader->cdda_->read_audio = hookedRead;
    reader->paranoia_.reset(cdio_paranoia_init(reader->cdda_.get()));
    if (!reader->paranoia_)
        return nullptr;
    // A file reads the same every time: comparing two reads of it proves nothing, and for a FLAC
    // image it doubles the decoding. Images are read once, through paranoia all the same, and any
    // read that fails fails the sector. A drive, or an image in a simulated drive, is verified.
    // A fast pass reads a drive once as well; its result is proven (or not) by its checksums.
    reader->verified_ = !plainImage && mode != ReadMode::Fast;
    if (plainImage && mode == ReadMode::Fast)
        reader->mode_ = ReadMode::Secure;
    reader->counters_ = std::make_shared<ReadCounters>(mode == ReadMode::Listening ? kReadListening
                                                           : plainImage            ? kReadImageOnce
                                                           : reader->verified_     ? kReadSecure
                                                                                   : kReadFast);
    reader->sharedCounters_ = reader->counters_;
    cdio_paranoia_modeset(reader->paranoia_.get(),
                          reader->verified_ ? PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP : PARANOIA_MODE_DISABLE);
    cdio_paranoia_cachemodel_size(reader->paranoia_.get(), blockSectors(disc->simulation().get()));
    reader->disc_ = std::move(disc);
    return reader;
}

TrackReader::~TrackReader()
{
    // paranoia, then the paranoia drive object, then the CdIo handle they read through.
    paranoia_.reset();
    cdda_.reset();
    handle_.reset();
}

void TrackReader::seek(std::uint64_t position)
{
    position_ = std::min(position, length());
    failed_ = false;
}

long TrackReader::readSource(void* buffer, lsn_t first, long count)
{
    if (const auto& source = disc_->sectorSource())
        return source->readSectors(buffer, first, count);
    return libcdioRead_ ? libcdioRead_(cdda_.get(), buffer, first, count) : -1;
}

long TrackReader::readBelow(void* buffer, lsn_t first, long count)
{
    const long got = readSource(buffer, first, count);
    if (got >= count || count <= 1 || !buffer || !disc_->isImage())
        return got;
    // libcdio reads an image all or nothing (a file cut short fails the whole read): give the
    // sectors before the first one that cannot be read, as a sector read does, so that a failure
    // is placed where it is. (A drive is left to paranoia: each read of a damaged disc may take
    // the drive seconds.)
    auto* out = static_cast<unsigned char*>(buffer);
    long whole = std::max(got, 0L);
    while (whole < count && readSource(out + std::size_t(whole) * kSectorBytes, first + lsn_t(whole), 1) == 1)
        ++whole;
    return whole > 0 ? whole : got;
}

long TrackReader::giveUp()
{
    // The one failure paranoia does not retry: it returns from the read at once, without data.
    errno = ENOMEDIUM;
    return -1;
}

long TrackReader::readSectors(void* buffer, lsn_t first, long count)
{
    if (abandoned_ || disc_->removed())
        return giveUp();
    if (readErrorSeen || readsLeft_ <= 0 || failedReadsLeft_ <= 0) {
        // Paranoia has given the sector up (after a skip it could otherwise go on reading, and
        // where it has verified nothing of the track yet, for ever), or the sector cost enough.
        budgetSpent_ = true;
        return giveUp();
    }
    --readsLeft_;
    const long got = readThrough(buffer, first, count);
    if (got < count) {
        --failedReadsLeft_;
        // paranoia also reads far from the track to empty the drive's cache (without a buffer);
        // only a short read of the track's own sectors means anything for them.
        const lsn_t unread = first + lsn_t(std::max(got, 0L));
        if (buffer && unread < spanEnd_ && first + count > spanFirst_) {
            anyShortRead_ = true;
            if (unread >= loading_ && (firstUnread_ == CDIO_INVALID_LSN || unread < firstUnread_))
                firstUnread_ = unread;
            if (!verified_) {
                // Read once: no second read can repair what a file does not hold.
                if (unreadFrom_ == CDIO_INVALID_LSN || unread < unreadFrom_)
                    unreadFrom_ = unread;
                if (loading_ >= unread)
                    return giveUp();
            }
        }
    }
    return got;
}

long TrackReader::readThrough(void* buffer, lsn_t first, long count)
{
    if (const auto& simulation = disc_->simulation())
        return simulation->read(buffer, first, count,
                                [this](void* to, lsn_t from, long n) { return readBelow(to, from, n); });
    return readBelow(buffer, first, count);
}

bool TrackReader::loadSector(std::int64_t sectorIndex)
{
    if (sectorIndex == loadedSector_)
        return true;
    if (disc_->removed() || abandoned_)
        return false;
    const std::int64_t sector = std::int64_t(track_.firstSector) + sectorIndex;
    if (sector < 0 || sector >= std::int64_t(discLeadOut_)) {
        // Before the disc or in its lead-out: no drive reads there, and the samples are silence.
        std::memset(sector_, 0, kSectorBytes);
        loadedSector_ = sectorIndex;
        return true;
    }
    if (mode_ == ReadMode::Listening)
        return loadSectorForListening(sectorIndex);
    ActiveReader active(this);
    loading_ = lsn_t(sector);
    if (sectorIndex != nextParanoiaSector_) {
        cdio_paranoia_seek(paranoia_.get(), int32_t(loading_), SEEK_SET);
        // After the seek, which sets the bounds of the session around the sector: paranoia reads
        // only the sectors this track's samples come from. (Its blocks would otherwise run on into
        // the next tracks, read and verified for nothing: three reads of a short track's every
        // sector instead of two.)
        cdio_paranoia_set_range(paranoia_.get(), loading_, spanEnd_ - 1);
        unreadFrom_ = CDIO_INVALID_LSN;
    }
    readErrorSeen = false;
    fixupSeen = false;
    budgetSpent_ = false;
    anyShortRead_ = false;
    firstUnread_ = CDIO_INVALID_LSN;
    readsLeft_ = kReadsPerSector;
    failedReadsLeft_ = kSecureFailedReads;
    const int16_t* data = cdio_paranoia_read_limited(paranoia_.get(), paranoiaCallback, kSecureRetries);
    nextParanoiaSector_ = sectorIndex + 1;
    const bool unread = unreadFrom_ != CDIO_INVALID_LSN && loading_ >= unreadFrom_;
    if (disc_->removed() || abandoned_ || !data || readErrorSeen || budgetSpent_ || unread) {
        nextParanoiaSector_ = kNoSector;
        loadedSector_ = kNoSector;
        // The sector itself, or one ahead of it that paranoia needed to verify it.
        const lsn_t cause = unread ? loading_ : firstUnread_ != CDIO_INVALID_LSN ? firstUnread_ : loading_;
        if (!disc_->removed() && !abandoned_)
            countSkipped(sectorIndex, std::int64_t(cause) - track_.firstSector);
        return false;
    }
    if (anyShortRead_ || fixupSeen)
        ++counters_->reRead;
    std::memcpy(sector_, data, kSectorBytes);
    loadedSector_ = sectorIndex;
    return true;
}

void TrackReader::countSkipped(std::int64_t sectorIndex, std::int64_t cause)
{
    if (sectorIndex == lastSkipped_)
        return;
    lastSkipped_ = sectorIndex;
    ++counters_->skipped;
    std::uint64_t none = UINT64_MAX;
    const std::int64_t lastOfTrack = std::max<std::int64_t>(std::int64_t(track_.sectors) - 1, 0);
    counters_->firstUnreadable.compare_exchange_strong(none,
                                                       std::uint64_t(std::clamp<std::int64_t>(cause, 0, lastOfTrack)));
}

bool TrackReader::concealForFastPass(std::int64_t sectorIndex)
{
    if (mode_ != ReadMode::Fast || disc_->removed() || abandoned_)
        return false;
    // Counted as skipped by loadSector(); the pass goes on, and its checksums will not prove it.
    std::memset(sector_, 0, kSectorBytes);
    ++concealed_;
    loadedSector_ = sectorIndex;
    return true;
}

bool TrackReader::loadSectorForListening(std::int64_t sectorIndex)
{
    // Plain reads, as a player does: no verification, a few tries, then silence for this sector.
    const lsn_t sector = track_.firstSector + lsn_t(sectorIndex);
    for (int attempt = 0; attempt < kListeningAttempts; ++attempt) {
        if (readThrough(sector_, sector, 1) == 1) {
            if (attempt > 0)
                ++counters_->reRead;
            loadedSector_ = sectorIndex;
            return true;
        }
        if (disc_->removed() || abandoned_)
            return false;
    }
    std::memset(sector_, 0, kSectorBytes);
    ++concealed_;
    countSkipped(sectorIndex, sectorIndex);
    loadedSector_ = sectorIndex;
    return true;
}

long TrackReader::read(void* buffer, std::size_t bytes)
{
    if (failed_)
        return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t copied = 0;
    while (copied < bytes && position_ < length()) {
        // The track's byte at position_ is the drive's byte `source` (from the track's first sector).
        const std::int64_t source = std::int64_t(position_) + shiftBytes_;
        const std::int64_t sector = floorDiv(source, std::int64_t(kSectorBytes));
        if (!loadSector(sector) && !concealForFastPass(sector)) {
            // What came before the sector is good: it goes out, and the next read fails.
            failed_ = true;
            return copied > 0 ? long(copied) : -1;
        }
        const auto offset = std::size_t(source - sector * std::int64_t(kSectorBytes));
        const std::size_t n = std::min({bytes - copied, kSectorBytes - offset, std::size_t(length() - position_)});
        std::memcpy(out + copied, sector_ + offset, n);
        copied += n;
        position_ += n;
    }
    return long(copied);
}

} // namespace bass::cd
