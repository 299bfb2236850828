#include "platform/audio/detail/TrackReader.h"

#include "platform/audio/detail/DiscSource.h"
#include "platform/audio/detail/SimulatedDrive.h"

#include <algorithm>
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

} // namespace

std::unique_ptr<TrackReader> TrackReader::open(std::shared_ptr<Disc> disc, std::size_t index, ReadMode mode)
{
    if (!disc || index >= disc->tracks().size())
        return nullptr;
    std::unique_ptr<TrackReader> reader(new TrackReader);
    reader->track_ = disc->tracks()[index];
    reader->mode_ = mode;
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
    reader->verified_ = !disc->isImage() || disc->simulation() != nullptr;
    reader->counters_ = std::make_shared<ReadCounters>(mode == ReadMode::Listening ? kReadListening
                                                           : reader->verified_     ? kReadSecure
                                                                                   : kReadImageOnce);
    reader->sharedCounters_ = reader->counters_;
    cdio_paranoia_modeset(reader->paranoia_.get(),
                          reader->verified_ ? PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP : PARANOIA_MODE_DISABLE);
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

long TrackReader::readBelow(void* buffer, lsn_t first, long count)
{
    if (const auto& source = disc_->sectorSource())
        return source->readSectors(buffer, first, count);
    return libcdioRead_ ? libcdioRead_(cdda_.get(), buffer, first, count) : -1;
}

long TrackReader::readSectors(void* buffer, lsn_t first, long count)
{
    if (disc_->removed())
        return -1;
    if (readsLeft_ <= 0 || failedReadsLeft_ <= 0) {
        // Enough: every further read fails at once, until paranoia gives the sector up.
        budgetSpent_ = true;
        return -1;
    }
    --readsLeft_;
    const long got = readThrough(buffer, first, count);
    if (got < count) {
        --failedReadsLeft_;
        if (buffer)
            readFailed_ = true;
        // paranoia also reads far from the track to empty the drive's cache; such a read may fail
        // (past the disc's end) without anything being wrong with the track's sectors.
        if (buffer && first < track_.firstSector + lsn_t(track_.sectors) && first + count > track_.firstSector)
            anyShortRead_ = true;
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

bool TrackReader::loadSector(std::uint64_t sectorIndex)
{
    if (sectorIndex == loadedSector_)
        return true;
    if (disc_->removed())
        return false;
    if (mode_ == ReadMode::Listening)
        return loadSectorForListening(sectorIndex);
    ActiveReader active(this);
    if (sectorIndex != nextParanoiaSector_)
        cdio_paranoia_seek(paranoia_.get(), int32_t(track_.firstSector + lsn_t(sectorIndex)), SEEK_SET);
    readErrorSeen = false;
    fixupSeen = false;
    budgetSpent_ = false;
    readFailed_ = false;
    anyShortRead_ = false;
    readsLeft_ = kReadsPerSector;
    failedReadsLeft_ = kSecureFailedReads;
    const int16_t* data = cdio_paranoia_read_limited(paranoia_.get(), paranoiaCallback, kSecureRetries);
    nextParanoiaSector_ = sectorIndex + 1;
    if (disc_->removed() || !data || readErrorSeen || budgetSpent_ || (readFailed_ && !verified_)) {
        nextParanoiaSector_ = UINT64_MAX;
        loadedSector_ = UINT64_MAX;
        if (!disc_->removed())
            countSkipped(sectorIndex);
        return false;
    }
    if (anyShortRead_ || fixupSeen)
        ++counters_->reRead;
    std::memcpy(sector_, data, kSectorBytes);
    loadedSector_ = sectorIndex;
    return true;
}

void TrackReader::countSkipped(std::uint64_t sectorIndex)
{
    if (sectorIndex == lastSkipped_)
        return;
    lastSkipped_ = sectorIndex;
    ++counters_->skipped;
}

bool TrackReader::loadSectorForListening(std::uint64_t sectorIndex)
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
        if (disc_->removed())
            return false;
    }
    std::memset(sector_, 0, kSectorBytes);
    ++concealed_;
    countSkipped(sectorIndex);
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
        const std::uint64_t sector = position_ / kSectorBytes;
        if (!loadSector(sector)) {
            failed_ = true;
            return -1;
        }
        const std::size_t offset = std::size_t(position_ % kSectorBytes);
        const std::size_t n = std::min(bytes - copied, kSectorBytes - offset);
        std::memcpy(out + copied, sector_ + offset, n);
        copied += n;
        position_ += n;
    }
    return long(copied);
}

} // namespace bass::cd
