#include "platform/audio/TrackReader.h"

#include "platform/audio/DiscSource.h"

#include <algorithm>
#include <cstring>

namespace bass::cd {
namespace {

// paranoia reports through a plain callback; the reading thread records here that it gave up on
// a sector after its re-reads (a skip), which is a read error for the caller.
thread_local bool readErrorSeen = false;

void paranoiaCallback(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_SKIP)
        readErrorSeen = true;
}

constexpr int kMaxRetries = 20;

} // namespace

std::unique_ptr<TrackReader> TrackReader::open(std::shared_ptr<Disc> disc, std::size_t index)
{
    if (!disc || index >= disc->tracks().size())
        return nullptr;
    std::unique_ptr<TrackReader> reader(new TrackReader);
    reader->track_ = disc->tracks()[index];
    reader->handle_ = openSource(disc->source());
    if (!reader->handle_)
        return nullptr;
    reader->cdda_.reset(cdio_cddap_identify_cdio(reader->handle_.get(), CDDA_MESSAGE_FORGETIT, nullptr));
    if (!reader->cdda_ || cdio_cddap_open(reader->cdda_.get()) != 0)
        return nullptr;
    // Image data is little-endian PCM as written; never let paranoia guess and swap it.
    if (disc->isImage())
        reader->cdda_->bigendianp = 0;
    reader->paranoia_.reset(cdio_paranoia_init(reader->cdda_.get()));
    if (!reader->paranoia_)
        return nullptr;
    cdio_paranoia_modeset(reader->paranoia_.get(), PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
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
}

bool TrackReader::loadSector(std::uint64_t sectorIndex)
{
    if (sectorIndex == loadedSector_)
        return true;
    if (disc_->removed())
        return false;
    if (sectorIndex != nextParanoiaSector_)
        cdio_paranoia_seek(paranoia_.get(), int32_t(track_.firstSector + lsn_t(sectorIndex)), SEEK_SET);
    readErrorSeen = false;
    const int16_t* data = cdio_paranoia_read_limited(paranoia_.get(), paranoiaCallback, kMaxRetries);
    nextParanoiaSector_ = sectorIndex + 1;
    if (!data || readErrorSeen || disc_->removed()) {
        nextParanoiaSector_ = UINT64_MAX;
        loadedSector_ = UINT64_MAX;
        return false;
    }
    std::memcpy(sector_, data, kSectorBytes);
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
