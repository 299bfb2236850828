// Drive and disc operations: descriptions, capabilities, the door, tracks, CD-TEXT and streams.

#include "platform/audio/detail/SystemAudioLibraryImpl.h"

namespace bass {

// Answers questions about the CD drives and their discs, works the doors and opens tracks as
// streams. Operations run under the library's lock and check the drive index directly or through
// discIn and audioTrack, which record the error themselves. The result then goes through fail or
// succeed, so errorGetCode can explain a 0, -1 or null. Read offsets set here are kept by drive
// and take effect when cdStreamCreate opens a reader; the stream it registers is then run by the
// channel operations.
const char* SystemAudioLibrary::cdGetDriveDescription(DWORD drive)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice), nullptr;
    succeed();
    return descriptions_[drive].c_str();
}

int SystemAudioLibrary::cdGetDriveLetter(DWORD drive)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice), -1;
    succeed();
    return drives_[drive].letter;
}

BOOL SystemAudioLibrary::cdGetInfo(DWORD drive, CdDriveInfo* info)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice);
    if (!info)
        return fail(kErrIllegalParam);
    CdDriveInfo filled;
    if (!drives_[drive].drive->info(filled))
        return fail(kErrNotAvailable);
    // The whole structure is overwritten next, so the caller's own size field is carried over
    // first.
    filled.size = info->size;
    *info = filled;
    return succeed();
}

BOOL SystemAudioLibrary::cdDoor(DWORD drive, DWORD action)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice);
    // The action is unsigned, so this one upper bound covers the whole range.
    if (action > kDoorUnlock)
        return fail(kErrIllegalParam);
    const int result = drives_[drive].drive->door(action);
    return result == kErrOk ? succeed() : fail(result);
}

BOOL SystemAudioLibrary::cdDoorIsOpen(DWORD drive)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice);
    const bool open = drives_[drive].drive->doorIsOpen();
    // A closed door also answers 0, as a bad drive does; recording success lets errorGetCode tell
    // them apart.
    succeed();
    return open ? 1 : 0;
}

BOOL SystemAudioLibrary::cdDoorIsLocked(DWORD drive)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice);
    const bool locked = drives_[drive].drive->doorIsLocked();
    succeed();
    return locked ? 1 : 0;
}

BOOL SystemAudioLibrary::cdIsReady(DWORD drive)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice);
    // An empty drive is an ordinary answer of 0 here, not an error as it is for cdGetTracks.
    const bool ready = drives_[drive].drive->disc() != nullptr;
    succeed();
    return ready ? 1 : 0;
}

int SystemAudioLibrary::cdGetTracks(DWORD drive)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<cd::Disc> disc = discIn(drive);
    if (!disc)
        return -1;
    succeed();
    return int(disc->tracks().size());
}

int SystemAudioLibrary::cdGetTrackLength(DWORD drive, DWORD track)
{
    std::lock_guard lock(mutex_);
    const cd::TrackEntry* entry = audioTrack(drive, track);
    if (!entry)
        return -1;
    succeed();
    // Multiplied in 64 bits, then narrowed to the int that leaves -1 free to mean failure.
    return int(std::uint64_t(entry->sectors) * cd::kSectorBytes);
}

const char* SystemAudioLibrary::cdGetId(DWORD drive, DWORD id)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<cd::Disc> disc = discIn(drive);
    if (!disc)
        return nullptr;
    if (id != kCdIdText)
        return fail(kErrIllegalType), nullptr;
    if (disc->cdTextBlock().empty())
        return fail(kErrNotAvailable), nullptr;
    // The text is copied into a slot of the library's own, so the returned pointer does not depend
    // on the disc staying loaded. It holds until the next successful call for the same drive
    // replaces the text.
    cdTexts_[drive] = disc->cdTextBlock();
    succeed();
    return cdTexts_[drive].data();
}

HSTREAM SystemAudioLibrary::cdStreamCreate(DWORD drive, DWORD track, DWORD flags)
{
    std::lock_guard lock(mutex_);
    const cd::TrackEntry* entry = audioTrack(drive, track);
    if (!entry)
        return 0;
    const bool decode = (flags & kFlagDecode) != 0;
    // Only streams that are heard need the output; decoding works without a player.
    if (!decode && !player_)
        return fail(kErrNotInitialized);
    const auto offset = readOffsets_.find(drive);
    // The fast-read flag counts only together with decoding: a playing stream gets Listening
    // whatever its flags, a decoding one gets Fast with the flag and Secure without it.
    std::unique_ptr<cd::TrackReader> reader =
        cd::TrackReader::open(drives_[drive].drive->disc(), track,
                              !decode                         ? cd::ReadMode::Listening
                                  : (flags & kStreamFastRead) ? cd::ReadMode::Fast
                                                              : cd::ReadMode::Secure,
                              offset != readOffsets_.end() ? offset->second : 0);
    if (!reader)
        return fail(kErrCdTrack);
    // Done only once the new reader is open, so a failed call leaves the old streams alone.
    // Decoding streams and those of other drives are kept.
    if (flags & kFlagFreeOld) {
        for (auto it = streams_.begin(); it != streams_.end();) {
            if (it->second->drive() == drive && !it->second->isDecoding()) {
                release(*it->second);
                it = streams_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The counter is shared with the encoders' handles, so a stream and an encoder do not get the
    // same number.
    const HSTREAM handle = nextHandle_++;
    streams_[handle] = std::make_shared<Stream>(handle, drive, flags, std::move(reader));
    return succeed(), handle;
}

BOOL SystemAudioLibrary::cdGetToc(DWORD drive, CdToc* toc)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<cd::Disc> disc = discIn(drive);
    if (!disc)
        return 0;
    if (!toc)
        return fail(kErrIllegalParam);
    CdToc filled;
    filled.kind = !disc->isImage()      ? kDrivePhysical
        : disc->simulation() != nullptr ? kDriveSimulatedImage
                                        : kDriveImage;
    filled.firstTrack = DWORD(disc->firstTrackNumber());
    for (const cd::TrackEntry& track : disc->tracks()) {
        filled.tracks.push_back({DWORD(track.firstSector), track.audio});
        // Overwritten on each pass, so the last track's end remains: one starting at sector 200000
        // with 15000 sectors gives 215000.
        filled.leadOut = DWORD(track.firstSector) + track.sectors;
    }
    *toc = std::move(filled);
    return succeed();
}

BOOL SystemAudioLibrary::cdSetReadOffset(DWORD drive, int samples)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice);
    if (samples < -kMaxReadOffset || samples > kMaxReadOffset)
        return fail(kErrIllegalParam);
    // No disc is needed. Streams already open keep the offset they were opened with.
    readOffsets_[drive] = samples;
    return succeed();
}

int SystemAudioLibrary::cdGetReadOffset(DWORD drive)
{
    std::lock_guard lock(mutex_);
    const auto offset = readOffsets_.find(drive);
    // An unknown drive also gives 0 and the error code is left untouched, since negative offsets
    // are valid and cannot signal failure.
    return offset != readOffsets_.end() ? offset->second : 0;
}

BOOL SystemAudioLibrary::cdGetDriveIdentity(DWORD drive, CdDriveIdentity* identity)
{
    std::lock_guard lock(mutex_);
    if (drive >= drives_.size())
        return fail(kErrDevice);
    if (!identity)
        return fail(kErrIllegalParam);
    // Filled locally so that a failed query leaves the caller's structure unchanged.
    CdDriveIdentity reported;
    if (!drives_[drive].drive->identity(reported))
        return fail(kErrNotAvailable);
    *identity = std::move(reported);
    return succeed();
}

} // namespace bass
