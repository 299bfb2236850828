/*
 * Stands in for a BASS-style audio and CD library in tests, working on drives, channels and
 * settings held in memory. Library calls are logged as text before their arguments are checked,
 * then answer from that state and report the outcome through succeed or fail. A stream takes its
 * drive's settings when it is created, and later calls look it up by handle, move its position and
 * change its state. Sample data is computed from the position, so reads and encoder output can be
 * predicted. Failure settings and hooks let a test force errors or step in between steps.
 */
#include "doubles/FakeAudioLibrary.h"

#include "platform/wave/WavHeader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

using namespace bass;

namespace fakes {

namespace {
// The branch is picked at compile time from the argument's type. Only const char* text is quoted;
// other non-null pointers become "ptr", since an address would differ from run to run and spoil
// comparisons of the log.
template<class T>
void appendArgument(std::ostringstream& out, const T& value)
{
    if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr)
            out << "null";
        else if constexpr (std::is_same_v<T, const char*>)
            out << '"' << value << '"';
        else
            out << "ptr";
    } else {
        out << value;
    }
}
// Stream flag bits, as the library reads them.
constexpr DWORD kFlagAutoFree = 0x40000;
constexpr DWORD kFlagDecode = 0x200000;
// The notification type without its flags.
constexpr DWORD kSyncTypeMask = 0x00FFFFFF;

} // namespace

template<class... Args>
void FakeAudioLibrary::record(const char* name, const Args&... args)
{
    // Builds one line per call with commas between arguments and no spaces, so a door call with
    // index 0 and action 1 is logged as BASS_CD_Door(0,1). Tests that compare whole lines depend
    // on this exact format.
    std::ostringstream out;
    out << name << '(';
    bool first = true;
    ((out << (first ? "" : ","), appendArgument(out, args), first = false), ...);
    out << ')';
    calls.push_back(out.str());
}

// Matches at position 0 only and keeps call order. A prefix of BASS_CD_Door also finds
// BASS_CD_DoorIsOpen; add the opening bracket to select one function.
std::vector<std::string> FakeAudioLibrary::callsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> result;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(result),
                 [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    return result;
}

// Plays the part of the library raising a notification. The type must equal the registered one in
// full, flag bits included, because channelSetSync stores it unmasked.
void FakeAudioLibrary::fireSync(HSTREAM channel, DWORD type, bool onOtherThread)
{
    std::vector<FakeSync> due;
    auto it = std::stable_partition(syncs.begin(), syncs.end(), [&](const FakeSync& sync) {
        return !(sync.channel == channel && sync.type == type);
    });
    // Due entries are moved out of the shared list before any routine runs, so a routine can
    // register a new sync without disturbing this loop, and the new one is not fired in the same
    // round.
    due.assign(it, syncs.end());
    syncs.erase(it, syncs.end()); // one-shot
    for (const FakeSync& sync : due) {
        if (onOtherThread) {
            // Joining at once keeps the test in step: the routine sees a different thread, yet has
            // finished before the next one starts or fireSync returns.
            std::thread([&] { sync.routine(sync.handle, sync.channel, 0, sync.user); }).join();
        } else {
            sync.routine(sync.handle, sync.channel, 0, sync.user);
        }
    }
}

FakeDrive* FakeAudioLibrary::drive(DWORD index)
{
    // The pointer refers into the drives vector, so it must not be kept across a change to that
    // vector's size.
    return index < drives.size() ? &drives[index] : nullptr;
}

// Freed channels stay in the map and are only hidden here, which lets channelGetReadReport still
// find them. Calls that need a usable stream must come through this lookup.
FakeChannel* FakeAudioLibrary::liveChannel(HSTREAM handle)
{
    auto it = channels.find(handle);
    return it == channels.end() || it->second.freed ? nullptr : &it->second;
}

BOOL FakeAudioLibrary::init(int device, DWORD frequency, DWORD flags, void* window, void* clsid)
{
    record("BASS_Init", device, frequency, flags, window ? "window" : "null", clsid);
    // A second init is refused before the forced failure is looked at, and a forced failure leaves
    // the library uninitialized.
    if (initialized)
        return fail(kErrAlready);
    if (initFailure != 0)
        return fail(initFailure);
    initialized = true;
    return succeed();
}

int FakeAudioLibrary::errorGetCode()
{
    record("BASS_ErrorGetCode");
    return lastError;
}

int FakeAudioLibrary::getVolume()
{
    record("BASS_GetVolume");
    return succeed(volume);
}

DWORD FakeAudioLibrary::setConfig(DWORD option, DWORD value)
{
    // The value is only logged and handed back; no option is stored.
    record("BASS_SetConfig", option, value);
    return DWORD(succeed(int(value)));
}

BOOL FakeAudioLibrary::stop()
{
    record("BASS_Stop");
    return initialized ? succeed() : fail(kErrNotInitialized);
}

BOOL FakeAudioLibrary::free()
{
    record("BASS_Free");
    // The old state is kept so that a second free in a row reports kErrNotInitialized. Channels
    // and syncs are left as they are.
    const bool was = initialized;
    initialized = false;
    return was ? succeed() : fail(kErrNotInitialized);
}

const char* FakeAudioLibrary::cdGetDriveDescription(DWORD index)
{
    record("BASS_CD_GetDriveDescription", index);
    FakeDrive* d = drive(index);
    if (!d)
        return fail(kErrDevice), nullptr;
    succeed();
    // The text belongs to the drive entry, so the pointer lasts only while that description is
    // unchanged.
    return d->description.c_str();
}

int FakeAudioLibrary::cdGetDriveLetter(DWORD index)
{
    record("BASS_CD_GetDriveLetter", index);
    FakeDrive* d = drive(index);
    return d ? succeed(d->letter) : (fail(kErrDevice), -1);
}

BOOL FakeAudioLibrary::cdGetInfo(DWORD index, CdDriveInfo* info)
{
    // The size the caller filled in is logged now, because a successful call overwrites the whole
    // structure.
    record("BASS_CD_GetInfo", index, info ? info->size : 0u);
    FakeDrive* d = drive(index);
    if (!d || d->infoFails || !info)
        return fail(kErrDevice);
    *info = d->info;
    return succeed();
}

BOOL FakeAudioLibrary::cdDoor(DWORD index, DWORD action)
{
    record("BASS_CD_Door", index, action);
    FakeDrive* d = drive(index);
    if (!d)
        return fail(kErrDevice);
    switch (action) {
    case kDoorClose: d->doorOpen = false; break;
    case kDoorOpen:
        // The lock blocks opening only. A locked door can still be closed, and locking does not
        // check whether the door is open.
        if (d->doorLocked)
            return fail(kErrUnknown);
        d->doorOpen = true;
        break;
    case kDoorLock: d->doorLocked = true; break;
    case kDoorUnlock: d->doorLocked = false; break;
    default: return fail(kErrIllegalParam);
    }
    return succeed();
}

BOOL FakeAudioLibrary::cdDoorIsOpen(DWORD index)
{
    record("BASS_CD_DoorIsOpen", index);
    FakeDrive* d = drive(index);
    return d ? succeed(d->doorOpen ? 1 : 0) : fail(kErrDevice);
}

BOOL FakeAudioLibrary::cdDoorIsLocked(DWORD index)
{
    record("BASS_CD_DoorIsLocked", index);
    FakeDrive* d = drive(index);
    return d ? succeed(d->doorLocked ? 1 : 0) : fail(kErrDevice);
}

BOOL FakeAudioLibrary::cdIsReady(DWORD index)
{
    record("BASS_CD_IsReady", index);
    FakeDrive* d = drive(index);
    // An open door makes the disc not ready whatever the ready setting says. Not ready is a normal
    // answer of 0, and only an unknown drive is an error.
    return d ? succeed(d->ready && !d->doorOpen ? 1 : 0) : fail(kErrDevice);
}

int FakeAudioLibrary::cdGetTracks(DWORD index)
{
    record("BASS_CD_GetTracks", index);
    FakeDrive* d = drive(index);
    // An unknown drive, a drive that is not ready and an open door all give the same kErrNoCd
    // here.
    if (!d || !d->ready || d->doorOpen)
        return fail(kErrNoCd), -1;
    return succeed(int(d->trackLengths.size()));
}

int FakeAudioLibrary::cdGetTrackLength(DWORD index, DWORD track)
{
    record("BASS_CD_GetTrackLength", index, track);
    FakeDrive* d = drive(index);
    if (!d || track >= d->trackLengths.size())
        return fail(kErrCdTrack), -1;
    const int length = d->trackLengths[track];
    // A length of zero or less marks a track that is not audio. That stored value is returned
    // unchanged along with the error, so callers must test for a positive length and not just for
    // -1.
    return length > 0 ? succeed(length) : (fail(kErrNotAudioTrack), length);
}

const char* FakeAudioLibrary::cdGetId(DWORD index, DWORD id)
{
    record("BASS_CD_GetID", index, id);
    FakeDrive* d = drive(index);
    if (!d || id != kCdIdText || !d->cdText)
        return fail(kErrNotAvailable), nullptr;
    succeed();
    return d->cdText->c_str();
}

HSTREAM FakeAudioLibrary::cdStreamCreate(DWORD index, DWORD track, DWORD flags)
{
    record("BASS_CD_StreamCreate", index, track, flags);
    // The forced failure comes first, so it applies even when the drive or track would be refused
    // anyway.
    if (streamCreateFailure != 0)
        return fail(streamCreateFailure);
    FakeDrive* d = drive(index);
    if (!d || d->doorOpen || !d->ready)
        return fail(kErrNoCd);
    if (track >= d->trackLengths.size() || d->trackLengths[track] <= 0)
        return fail(kErrNotAudioTrack);
    // A stream that plays needs the sound output; a decoding one does not.
    if (!(flags & kFlagDecode) && !initialized)
        return fail(kErrNotInitialized);
    // The match is on the exact flag combination. Only earlier streams on the same drive that were
    // made with the same flags are replaced; decoding streams carry on.
    if (flags == kStreamPlayAutoFreeReplace) {
        for (auto& [handle, channel] : channels) {
            if (!channel.freed && channel.drive == index && channel.flags == kStreamPlayAutoFreeReplace)
                channel.freed = true;
        }
    }
    // The counter is shared with wmaEncodeOpenFile, so a stream and a WMA encoder do not get the
    // same number.
    const HSTREAM handle = nextHandle_++;
    FakeChannel channel;
    channel.drive = index;
    channel.track = track;
    channel.flags = flags;
    channel.length = QWORD(d->trackLengths[track]);
    // A decoding stream counts as playing from the start, as the caller pulls its data. A playing
    // one waits for streamPlay.
    channel.state = (flags & kFlagDecode) ? kActivePlaying : kActiveStopped;
    if (track < d->readReports.size())
        channel.report = d->readReports[track];
    // The mode is set after the prepared report is copied, so a mode given in readReports has no
    // effect. Decoding is tested first, then the plain image, then fast reading: a fast-read flag
    // on a plain image still gives kReadImageOnce.
    channel.report.mode = !(flags & kFlagDecode) ? kReadListening
        : d->kind == kDriveImage                 ? kReadImageOnce
        : (flags & kStreamFastRead)              ? kReadFast
                                                 : kReadSecure;
    // Start and lead-out are turned from sectors into bytes at 2352 each, so byteAt can tell when
    // a shifted read leaves the disc.
    const CdToc toc = tocOf(*d);
    channel.trackStart = std::int64_t(toc.tracks[track].firstSector) * 2352;
    channel.leadOut = std::int64_t(toc.leadOut) * 2352;
    // A plain image is read with 0, as the library reads it.
    channel.shift = d->kind == kDriveImage ? 0 : std::int64_t(d->readOffset) * 4;
    channels[handle] = channel;
    succeed();
    // The hook runs once the channel is stored, so it can already use the handle. The handle is
    // returned even if the hook frees the stream.
    if (afterStreamCreate)
        afterStreamCreate(handle);
    return handle;
}

BOOL FakeAudioLibrary::streamPlay(HSTREAM handle, BOOL flush, DWORD flags)
{
    record("BASS_StreamPlay", handle, flush, flags);
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle);
    if (c->flags & kFlagDecode)
        return fail(kErrDecodingChannel);
    if (!initialized)
        return fail(kErrNotInitialized);
    // Without flush, playback goes on from the current position.
    if (flush)
        c->position = 0;
    c->state = kActivePlaying;
    return succeed();
}

BOOL FakeAudioLibrary::channelStop(HSTREAM handle)
{
    record("BASS_ChannelStop", handle);
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle);
    c->state = kActiveStopped;
    // Stopping a decoding stream ends its encoder, which completes its file from what it was sent.
    if (c->encoding && !c->encoderEnded) {
        // The flag tells channelGetData to stop counting encoded bytes, and makes a later
        // encodeStop fail instead of writing the file a second time.
        c->encoderEnded = true;
        writeEncoderOutput(*c);
    }
    // The library frees an auto-free stream when it is stopped.
    if (c->flags & kFlagAutoFree)
        c->freed = true;
    return succeed();
}

BOOL FakeAudioLibrary::channelPause(HSTREAM handle)
{
    record("BASS_ChannelPause", handle);
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle);
    if (c->flags & kFlagDecode)
        return fail(kErrDecodingChannel);
    // A stalled stream may be paused as well as a playing one; stopped and already paused streams
    // give kErrNotPlaying.
    if (c->state != kActivePlaying && c->state != kActiveStalled)
        return fail(kErrNotPlaying);
    c->state = kActivePaused;
    return succeed();
}

BOOL FakeAudioLibrary::channelResume(HSTREAM handle)
{
    record("BASS_ChannelResume", handle);
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle);
    if (c->state != kActivePaused)
        return fail(kErrNotPaused);
    c->state = kActivePlaying;
    return succeed();
}

BOOL FakeAudioLibrary::streamFree(HSTREAM handle)
{
    record("BASS_StreamFree", handle);
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle);
    // Only marks the entry. Unlike channelStop, this does not complete the output of a running
    // encoder.
    c->freed = true;
    c->state = kActiveStopped;
    return succeed();
}

DWORD FakeAudioLibrary::channelIsActive(HSTREAM handle)
{
    record("BASS_ChannelIsActive", handle);
    FakeChannel* c = liveChannel(handle);
    return c ? DWORD(succeed(int(c->state))) : DWORD(fail(kErrHandle));
}

QWORD FakeAudioLibrary::streamGetLength(HSTREAM handle)
{
    record("BASS_StreamGetLength", handle);
    FakeChannel* c = liveChannel(handle);
    // Failure is all bits set, since 0 could be taken for a real length; channelGetPosition does
    // the same.
    return c ? (succeed(), c->length) : (fail(kErrHandle), QWORD(-1));
}

QWORD FakeAudioLibrary::channelGetPosition(HSTREAM handle)
{
    record("BASS_ChannelGetPosition", handle);
    FakeChannel* c = liveChannel(handle);
    return c ? (succeed(), c->position) : (fail(kErrHandle), QWORD(-1));
}

BOOL FakeAudioLibrary::channelSetPosition(HSTREAM handle, QWORD bytes)
{
    record("BASS_ChannelSetPosition", handle, bytes);
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle);
    // A position equal to the length is accepted and means the end, where the next non-empty read
    // fails. The channel's state is not changed by seeking.
    if (bytes > c->length)
        return fail(kErrPosition);
    c->position = bytes;
    return succeed();
}

float FakeAudioLibrary::channelBytes2Seconds(HSTREAM handle, QWORD bytes)
{
    record("BASS_ChannelBytes2Seconds", handle, bytes);
    if (!liveChannel(handle))
        return float(fail(kErrHandle)) - 1.0f;
    succeed();
    // 44100 samples of two 16-bit channels make 176400 bytes a second, so 88200 bytes give 0.5.
    // The division is done in double, and narrowed to float only at the end.
    return float(double(bytes) / 176400.0);
}

BOOL FakeAudioLibrary::channelSetAttributes(HSTREAM handle, int frequency, int vol, int pan)
{
    record("BASS_ChannelSetAttributes", handle, frequency, vol, pan);
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle);
    // -1 leaves the volume alone. Pan uses -101 for that instead, so a pan of -1 is stored as a
    // real value. The frequency is only logged.
    if (vol != -1)
        c->volume = vol;
    if (pan != -101)
        c->pan = pan;
    return succeed();
}

BOOL FakeAudioLibrary::channelGetAttributes(HSTREAM handle, DWORD* frequency, DWORD* vol, int* pan)
{
    record("BASS_ChannelGetAttributes", handle);
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle);
    // Callers may pass null for values they do not want. The frequency is fixed and does not
    // follow channelSetAttributes.
    if (frequency)
        *frequency = 44100;
    if (vol)
        *vol = DWORD(c->volume);
    if (pan)
        *pan = c->pan;
    return succeed();
}

BOOL FakeAudioLibrary::channelSlideAttributes(HSTREAM handle, int frequency, int vol, int pan, DWORD milliseconds)
{
    record("BASS_ChannelSlideAttributes", handle, frequency, vol, pan, milliseconds);
    // No slide takes place: volume and pan keep their values and no sync fires. A test calls
    // fireSync when the slide should count as finished.
    return liveChannel(handle) ? succeed() : fail(kErrHandle);
}

HSYNC FakeAudioLibrary::channelSetSync(HSTREAM handle, DWORD type, QWORD param, SyncProc routine, DWORD user)
{
    // The type is logged in hexadecimal so flag bits can be read; 10 appears as 0xA.
    std::ostringstream hexType;
    hexType << "0x" << std::hex << std::uppercase << type;
    record("BASS_ChannelSetSync", handle, hexType.str(), param, user);
    if (!liveChannel(handle))
        return HSYNC(fail(kErrHandle));
    // Flags are ignored when checking the kind, but the full type is what gets stored. The param
    // is logged and not kept.
    const DWORD kind = type & kSyncTypeMask;
    if (kind != (kSyncEnd & kSyncTypeMask) && kind != (kSyncSlide & kSyncTypeMask)
        && kind != (kSyncCdError & kSyncTypeMask))
        return HSYNC(fail(kErrIllegalType));
    if (!routine)
        return HSYNC(fail(kErrIllegalParam));
    const HSYNC sync = nextSync_++;
    syncs.push_back({sync, handle, type, std::move(routine), user});
    return HSYNC(succeed(int(sync)));
}

int FakeAudioLibrary::channelGetData(HSTREAM handle, void* buffer, DWORD length)
{
    record("BASS_ChannelGetData", handle, length);
    const FakeChannel* before = liveChannel(handle);
    if (!before)
        return fail(kErrHandle), -1;
    // Only a decoding stream is read by the caller; a playing one is read by the sound output.
    if (!(before->flags & kFlagDecode))
        return fail(kErrNotAvailable), -1;
    if (!buffer)
        return fail(kErrIllegalParam), -1;
    // Lets a test act while a read is in progress. An empty hook ends the loop at once.
    for (int i = 0; i < waitsPerRead && waitHook; ++i)
        waitHook();
    // The hook may have freed the stream meanwhile.
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return fail(kErrHandle), -1;
    if (readFailsFrom && c->position >= *readFailsFrom) {
        // As the library: the stream stops, and its report names the sector that could not be read.
        if (readFailure == kErrCdRead && c->report.firstUnreadableSector == QWORD(-1))
            c->report.firstUnreadableSector = *readFailsFrom / 2352;
        c->state = kActiveStopped;
        return fail(readFailure), -1;
    }
    // Nothing from the unreadable part is delivered.
    const QWORD readable = readFailsFrom ? std::min(c->length, *readFailsFrom) : c->length;
    const QWORD remaining = c->length - c->position;
    const QWORD deliverable = readable - c->position;
    // At the end of the stream there is nothing more to deliver: a failure, not an empty read.
    if (remaining == 0 && length > 0)
        return fail(kErrNotAvailable), -1;
    const DWORD delivered = DWORD(std::min<QWORD>(deliverable, length));
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (DWORD i = 0; i < delivered; ++i)
        bytes[i] = byteAt(*c, c->position + i);
    // The hook can change the caller's buffer but not the amount delivered. Encoder output is
    // computed again from byteAt, so it does not contain these changes.
    if (alterRead)
        alterRead(handle, c->position, bytes, delivered);
    c->position += delivered;
    if (c->encoding && !c->encoderEnded)
        c->encodedBytes += delivered;
    // The read that reaches the end still succeeds with its data, although the stream is already
    // marked stopped.
    if (c->position >= c->length)
        c->state = kActiveStopped;
    succeed();
    if (afterGetData)
        afterGetData(handle);
    return int(delivered);
}

BOOL FakeAudioLibrary::cdGetToc(DWORD index, CdToc* toc)
{
    record("BASS_CD_GetTOC", index);
    FakeDrive* d = drive(index);
    if (!d)
        return fail(kErrDevice);
    if (!d->ready || d->doorOpen)
        return fail(kErrNoCd);
    if (!toc)
        return fail(kErrIllegalParam);
    *toc = tocOf(*d);
    return succeed();
}

// Lays the tracks end to end from sector 0. Entries in tocSectors replace the computed size;
// otherwise audio lengths are rounded up to whole sectors and other tracks take 150. Lengths 2353,
// 0 and 4704 start at 0, 2 and 152, with the lead-out at 154.
CdToc FakeAudioLibrary::tocOf(const FakeDrive& d)
{
    CdToc filled;
    filled.kind = d.kind;
    filled.firstTrack = d.firstTrack;
    DWORD sector = 0;
    for (std::size_t track = 0; track < d.trackLengths.size(); ++track) {
        const int length = d.trackLengths[track];
        const DWORD sectors = track < d.tocSectors.size() ? d.tocSectors[track]
            : length > 0                                  ? DWORD((length + 2351) / 2352)
                                                          : 150;
        filled.tracks.push_back({sector, length > 0});
        sector += sectors;
    }
    filled.leadOut = sector;
    return filled;
}

// Data is the low byte of the position within the track, moved by the read offset. An offset of 6
// samples is a shift of 24 bytes, so position 0 reads as 24. With -6 on a track starting at sector
// 0, position 0 falls before the disc and reads as 0.
unsigned char FakeAudioLibrary::byteAt(const FakeChannel& channel, QWORD position)
{
    const std::int64_t shifted = std::int64_t(position) + channel.shift;
    if (channel.shift != 0) {
        const std::int64_t onDisc = channel.trackStart + shifted;
        if (onDisc < 0 || onDisc >= channel.leadOut)
            return 0;
    }
    return static_cast<unsigned char>(shifted & 0xFF);
}

BOOL FakeAudioLibrary::cdSetReadOffset(DWORD index, int samples)
{
    record("BASS_CD_SetReadOffset", index, samples);
    FakeDrive* d = drive(index);
    if (!d)
        return fail(kErrDevice);
    if (samples < -kMaxReadOffset || samples > kMaxReadOffset)
        return fail(kErrIllegalParam);
    // Streams that already exist keep the shift worked out when they were created; only later ones
    // use the new offset.
    d->readOffset = samples;
    return succeed();
}

int FakeAudioLibrary::cdGetReadOffset(DWORD index)
{
    record("BASS_CD_GetReadOffset", index);
    const FakeDrive* d = drive(index);
    // An unknown drive gives 0 just like an unset offset, and the last error is not touched in
    // either case.
    return d ? d->readOffset : 0;
}

BOOL FakeAudioLibrary::cdGetDriveIdentity(DWORD index, CdDriveIdentity* identity)
{
    record("BASS_CD_GetDriveIdentity", index);
    const FakeDrive* d = drive(index);
    if (!d)
        return fail(kErrDevice);
    if (!identity)
        return fail(kErrIllegalParam);
    // An identity set by the test wins over the drive kind. Without one, a plain image has no
    // identity to give, while other kinds get a fixed one.
    if (d->identity) {
        *identity = *d->identity;
    } else if (d->kind == kDriveSimulatedImage) {
        *identity = {"TAMBERLYN", "SIMULATED DRIVE"};
    } else if (d->kind == kDriveImage) {
        return fail(kErrNotAvailable);
    } else {
        *identity = {"FAKE", "CD-ROM"};
    }
    return succeed();
}

BOOL FakeAudioLibrary::channelGetReadReport(HSTREAM handle, ReadReport* report)
{
    record("BASS_ChannelGetReadReport", handle);
    // Kept after the stream is freed, as the library keeps the reports of recently freed streams.
    auto it = channels.find(handle);
    if (it == channels.end())
        return fail(kErrHandle);
    if (!report)
        return fail(kErrIllegalParam);
    *report = it->second.report;
    return succeed();
}

BOOL FakeAudioLibrary::channelGetInfo(HSTREAM handle, ChannelInfo* info)
{
    record("BASS_ChannelGetInfo", handle);
    if (!liveChannel(handle) || !info)
        return fail(kErrHandle);
    *info = ChannelInfo{44100, 2, 0};
    return succeed();
}

const DWORD* FakeAudioLibrary::wmaEncodeGetRates(DWORD frequency, DWORD flags)
{
    record("BASS_WMA_EncodeGetRates", frequency, flags);
    if (wmaRates.empty())
        return fail(kErrNotAvailable), nullptr;
    // The list is copied to a member so the returned pointer outlives the call, and it ends with a
    // 0 that callers stop at. Rebuilding it each time keeps the terminator single; the next
    // successful call may invalidate the old pointer.
    rateList_ = wmaRates;
    rateList_.push_back(0);
    succeed();
    return rateList_.data();
}

HWMENCODE FakeAudioLibrary::wmaEncodeOpenFile(DWORD frequency, DWORD flags, DWORD bitrate, const char* file)
{
    record("BASS_WMA_EncodeOpenFile", frequency, flags, bitrate, file);
    wmaFileError_ = 0;
    // Only a bitrate listed in wmaRates is accepted. The check is the same for any frequency and
    // flags.
    if (std::find(wmaRates.begin(), wmaRates.end(), bitrate) == wmaRates.end())
        return HWMENCODE(fail(kErrNotAvailable));
    return HWMENCODE(succeed(int(nextHandle_++)));
}

BOOL FakeAudioLibrary::wmaEncodeSetTag(HWMENCODE encoder, const char* tag, const char* text)
{
    record("BASS_WMA_EncodeSetTag", encoder, tag, text);
    wmaFileError_ = 0;
    return succeed();
}

BOOL FakeAudioLibrary::wmaEncodeWrite(HWMENCODE encoder, const void*, DWORD length)
{
    record("BASS_WMA_EncodeWrite", encoder, length);
    // A file error takes precedence: it is reported as kErrCreate with the detail in
    // wmaFileError_. A plain wmaWriteFailure is reported under its own code and leaves the file
    // error at 0.
    wmaFileError_ = wmaWriteFileError;
    if (wmaWriteFileError)
        return fail(kErrCreate);
    return wmaWriteFailure ? fail(wmaWriteFailure) : succeed();
}

void FakeAudioLibrary::wmaEncodeClose(HWMENCODE encoder)
{
    record("BASS_WMA_EncodeClose", encoder);
    // An error set for writing is reported again at closing, ahead of one set for closing only.
    // Nothing is returned, so the last error is the caller's only sign of failure.
    wmaFileError_ = wmaWriteFileError ? wmaWriteFileError : wmaCloseFileError;
    if (wmaFileError_)
        fail(kErrCreate);
    else
        succeed();
}

HENCODE FakeAudioLibrary::encodeStart(HSTREAM handle, const EncoderCommand& command, DWORD flags)
{
    record("BASS_Encode_Start", handle, command.commandLine, flags);
    // Kept before any check, so a test can inspect the arguments even when the start fails.
    lastEncoderArguments = command.arguments;
    if (encodeStartFailure)
        return HENCODE(fail(encodeStartFailure));
    // With no separate program given, the command line up to its first space is used, so "enc -b
    // 128" looks up enc. A line without spaces is used whole.
    const std::string program =
        command.program.empty() ? command.commandLine.substr(0, command.commandLine.find(' ')) : command.program;
    if (missingPrograms.count(program))
        return HENCODE(fail(kErrFileOpen));
    FakeChannel* c = liveChannel(handle);
    if (!c)
        return HENCODE(fail(kErrHandle));
    c->encoding = true;
    c->encoderEnded = false;
    // The last argument is taken as the output file. With no arguments the name stays empty and
    // writeEncoderOutput writes nothing.
    c->encoderOutput = command.arguments.empty() ? std::string() : command.arguments.back();
    // Encoding begins at the current position, so data read earlier is not part of the output.
    c->encodedFrom = c->position;
    c->encodedBytes = 0;
    return HENCODE(succeed(int(handle)));
}

BOOL FakeAudioLibrary::encodeFindProgram(const char* program)
{
    record("BASS_Encode_FindProgram", program ? program : "");
    if (!program || !*program)
        return fail(kErrIllegalParam);
    return missingPrograms.count(program) ? fail(kErrFileOpen) : succeed(1);
}

BOOL FakeAudioLibrary::encodeStop(HSTREAM handle)
{
    record("BASS_Encode_Stop", handle);
    FakeChannel* c = liveChannel(handle);
    if (!c || !c->encoding)
        return fail(kErrHandle);
    // Cleared before the outcome is known, so a repeated stop gives kErrHandle even after a failed
    // one.
    c->encoding = false;
    if (c->encoderEnded)
        return fail(kErrCreate);
    if (encodeStopFailure) {
        std::ofstream(c->encoderOutput, std::ios::binary | std::ios::trunc); // it could not write
        return fail(encodeStopFailure);
    }
    writeEncoderOutput(*c);
    return succeed();
}

void FakeAudioLibrary::writeEncoderOutput(const FakeChannel& channel) const
{
    // With encodedOutput unset no file is created at all, which differs from the empty file left
    // by a forced stop failure.
    if (!encodedOutput || channel.encoderOutput.empty())
        return;
    std::ofstream file(channel.encoderOutput, std::ios::binary | std::ios::trunc);
    if (*encodedOutput != kFedAudio) {
        file << *encodedOutput;
        return;
    }
    // The first size covers the data plus the 36 header bytes that follow the RIFF size field:
    // 4704 bytes of audio give 4740.
    const auto header = platform::wavHeader({2, 44100, 16}, std::uint32_t(36 + channel.encodedBytes),
                                            std::uint32_t(channel.encodedBytes));
    file.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    // The audio is rebuilt as one unbroken run from encodedFrom, so it matches what was read only
    // if the caller did not seek while encoding.
    std::string pcm(std::size_t(channel.encodedBytes), '\0');
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = char(byteAt(channel, channel.encodedFrom + i)); // what channelGetData delivered
    file.write(pcm.data(), std::streamsize(pcm.size()));
}

} // namespace fakes
