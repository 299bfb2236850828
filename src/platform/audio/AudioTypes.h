#pragma once
// Value types shared by the audio library's operations and their callers.
// Units: byte counts are bytes of 44.1 kHz 16-bit stereo PCM (176,400 per second) unless said otherwise.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bass {

using BOOL = int; // nonzero = success / true
using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using HSTREAM = DWORD; // a stream (channel) handle, 0 = none
using HSYNC = DWORD; // a notification handle, 0 = failure
using HENCODE = DWORD; // a command-line encoder handle, 0 = failure
using HWMENCODE = DWORD; // a WMA encoder handle, 0 = failure

// Called on the caller's thread, with no lock of the library held, while a decoding read waits
// for the drive (see AudioLibrary::setWaitHook).
using WaitHook = std::function<void()>;
// Called on the library's notification thread when the sound device has stopped working.
using DeviceLostHandler = std::function<void()>;

// Error codes (BASS_ErrorGetCode); the texts of each are in the error-text table.
enum ErrorCode : int {
    kErrOk = 0,
    kErrMemory = 1,
    kErrFileOpen = 2,
    kErrDriver = 3,
    kErrHandle = 5,
    kErrFormat = 6,
    kErrPosition = 7,
    kErrNotInitialized = 8,
    kErrNotStarted = 9,
    kErrNoCd = 12,
    kErrCdTrack = 13,
    kErrAlready = 14,
    kErrNotPaused = 16,
    kErrNotAudioTrack = 17,
    kErrNoChannel = 18,
    kErrIllegalType = 19,
    kErrIllegalParam = 20,
    kErrNo3D = 21,
    kErrDevice = 23,
    kErrNotPlaying = 24,
    kErrFrequency = 25,
    kErrCreate = 33,
    kErrNotAvailable = 37,
    kErrDecodingChannel = 38,
    // This program's addition: a sector of the track could not be read (the drive gave up on it, or
    // the image ends early). The decoding stream's position is where the unreadable part begins.
    // The error-text table has no text for it.
    kErrCdRead = 39,
    kErrUnknown = -1,
};

// Channel states (BASS_ChannelIsActive).
enum ChannelState : DWORD {
    kActiveStopped = 0,
    kActivePlaying = 1,
    kActiveStalled = 2,
    kActivePaused = 3,
};

// Door actions (BASS_CD_Door).
enum DoorAction : DWORD {
    kDoorClose = 0,
    kDoorOpen = 1,
    kDoorLock = 2,
    kDoorUnlock = 3,
};

// Stream creation flags (BASS_CD_StreamCreate).
inline constexpr DWORD kStreamPlayAutoFreeReplace = 0x50000; // play, auto-free, replaces the drive's earlier stream
inline constexpr DWORD kStreamDecodeAutoFree = 0x240000; // decode only, auto-free
// This program's own flag, with kStreamDecodeAutoFree: one fast pass over a drive's track, without
// paranoia's verification (each sector read once); a sector that cannot be read is silence and
// counted as skipped instead of failing the stream. For a read whose result is proven afterwards
// (its checksums against the AccurateRip database). A plain disc image reads as it always does.
inline constexpr DWORD kStreamFastRead = 0x1000000;

// Identifier of the CD-TEXT block (BASS_CD_GetID).
inline constexpr DWORD kCdIdText = 4;

// Notification types (BASS_ChannelSetSync).
inline constexpr DWORD kSyncEnd = 0x80000002; // end of the stream, once
inline constexpr DWORD kSyncSlide = 0x80000005; // end of an attribute slide, once
inline constexpr DWORD kSyncCdError = 0x800003E8; // CD read error, once

// WMA encoder flag: tags follow before the first data (BASS_WMA_EncodeOpenFile).
inline constexpr DWORD kWmaTagsFollow = 0x10000;

// Configuration option passed by the encoder pipeline (BASS_SetConfig).
inline constexpr DWORD kConfigOption9 = 9;

// The drive information record: seven 32-bit fields, 28 bytes, in this order.
struct CdDriveInfo {
    DWORD size = 0; // set to 28 by the caller
    DWORD flags = 0; // read/write capability bits (bit n = 1 << n)
    DWORD canOpen = 0; // 0 or 1
    DWORD canLock = 0; // 0 or 1
    DWORD maxReadSpeed = 0; // KB/s
    DWORD cacheSize = 0; // KB
    DWORD canReadCdText = 0; // 0 or 1
};
static_assert(sizeof(CdDriveInfo) == 28);

// Capability bits of CdDriveInfo::flags.
inline constexpr DWORD kCdCapReadCdR = 1u << 0;
inline constexpr DWORD kCdCapReadCdRw = 1u << 1;
inline constexpr DWORD kCdCapReadCdRwMethod2 = 1u << 2;
inline constexpr DWORD kCdCapReadDvdRom = 1u << 3;
inline constexpr DWORD kCdCapReadDvdR = 1u << 4;
inline constexpr DWORD kCdCapReadDvdRam = 1u << 5;
inline constexpr DWORD kCdCapMode2Form1 = 1u << 20;
inline constexpr DWORD kCdCapMode2Form2 = 1u << 21;
inline constexpr DWORD kCdCapMultiSession = 1u << 22;
inline constexpr DWORD kCdCapCdAudio = 1u << 24;
inline constexpr DWORD kCdCapAccurateStream = 1u << 25;

// Stream format record (BASS_ChannelGetInfo).
struct ChannelInfo {
    DWORD frequency = 0; // Hz
    DWORD channels = 0; // channel count
    DWORD flags = 0; // bit 0 (value 1): 8-bit samples
};
inline constexpr DWORD kChannelInfo8Bits = 1;

// A notification routine: (notification handle, channel, data, user value). Runs on a library thread.
using SyncProc = std::function<void(HSYNC sync, DWORD channel, DWORD data, DWORD user)>;

// A command-line encoder to start on a channel. `commandLine` is the line as composed for display
// and logging; the process is started from `program` and `arguments` without a shell, so nothing in
// a path can add or change an argument.
struct EncoderCommand {
    std::string commandLine;
    std::string program; // "lame.exe", "oggenc.exe", ...
    std::vector<std::string> arguments; // argv[1..]
};

// --- What this program adds -------------------------------------------------------------------

// What holds the disc of a drive (AudioLibrary::cdGetToc).
enum CdDriveKind : DWORD {
    kDrivePhysical = 0, // a drive of the machine
    kDriveImage = 1, // a disc image read as a file
    kDriveSimulatedImage = 2, // a disc image in a simulated drive (its NAME.drive.json side file)
};

// One track of a disc's table of contents. Sectors are logical block addresses: 0 is MSF 00:02:00,
// 75 sectors a second, 2,352 bytes each.
struct CdTocTrack {
    DWORD firstSector = 0;
    bool audio = true;
};

// The table of contents of the disc in a drive: tracks in disc order (the track at index i is the
// disc's track firstTrack + i; the program numbers tracks by position, from 1, everywhere else).
struct CdToc {
    CdDriveKind kind = kDrivePhysical;
    std::vector<CdTocTrack> tracks;
    DWORD leadOut = 0; // the first sector after the last track
    DWORD firstTrack = 1; // the disc's own number of its first track: 1 on nearly every disc
};

// What a drive reports of itself (AudioLibrary::cdGetDriveIdentity): its vendor (8 characters at
// most) and model (16 at most), as the drive gives them, trailing spaces and all.
struct CdDriveIdentity {
    std::string vendor;
    std::string model;
};

// How a CD stream reads its sectors (AudioLibrary::channelGetReadReport).
enum CdReadMode : DWORD {
    kReadSecure = 0, // a drive or a simulated drive: full paranoia with verification and re-reads
    kReadImageOnce = 1, // a plain image file: read once, without verification
    kReadListening = 2, // playback: plain reads, an unreadable sector is heard as silence
    kReadFast = 3, // kStreamFastRead: one pass without verification, an unreadable sector is silence
};

// What reading a CD stream has met so far. Counts are sectors of the track (2,352 bytes).
struct ReadReport {
    CdReadMode mode = kReadSecure;
    QWORD reReadSectors = 0; // needed re-reading or correction: a failed or short drive read while
                             // the sector was loaded, or a fix-up by paranoia (jitter, dropped or
                             // duplicated bytes, repair, scratch, read error)
    QWORD skippedSectors = 0; // could not be read: paranoia gave up, or (listening) heard as silence
    // The first of them, counted from the track's start; QWORD(-1) while there is none. Where a
    // decoding stream failed with kErrCdRead this is the sector that could not be read, which may
    // lie a little beyond the stream's position (paranoia verifies ahead of what it delivers).
    QWORD firstUnreadableSector = QWORD(-1);
};

} // namespace bass
