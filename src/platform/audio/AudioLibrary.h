#pragma once
// The audio library behind the BASS_* operations (modBass.h). One implementation is current at a
// time; the program installs the real one at start-up and tests install a scriptable double.
//
// Conventions for every operation:
//  - Called on the user-interface thread, except where a comment says otherwise.
//  - Failures return 0 / null / -1 as documented and set the code that errorGetCode() reports;
//    an operation that succeeds sets that code to 0.
//  - Handles are 32-bit, 0 means none. Byte counts are bytes of 16-bit stereo PCM at 44,100 Hz.
//  - Texts are 8-bit (UTF-8 here, where the original used the ANSI code page). Returned text
//    pointers stay valid until the next call of the same operation for the same drive.

#include "platform/audio/AudioTypes.h"

namespace bass {

class AudioLibrary {
public:
    virtual ~AudioLibrary() = default;

    // --- Output -------------------------------------------------------------------------------
    // Opens sound output; device 1 is the system's default output. Nonzero on success. A second
    // call while initialised fails with kErrAlready and changes nothing. Blocks briefly.
    virtual BOOL init(int device, DWORD frequency, DWORD flags, void* window, void* clsid) = 0;
    // The code of the last failure, 0 after a call that succeeded.
    virtual int errorGetCode() = 0;
    // Output volume 0..100, -1 on failure.
    virtual int getVolume() = 0;
    virtual DWORD setConfig(DWORD option, DWORD value) = 0;
    // Stops all output (streams stay). Nonzero on success.
    virtual BOOL stop() = 0;
    // Stops and frees every stream and closes the output. Nonzero on success. Never waits for a
    // drive (nor does destroying the library): a read in progress is left to its thread.
    virtual BOOL free() = 0;

    // --- CD drives and discs --------------------------------------------------------------------
    // Description of drive `drive` (0-based), null past the last drive.
    virtual const char* cdGetDriveDescription(DWORD drive) = 0;
    // Drive letter number: 0 = A, 1 = B, ...; -1 on failure.
    virtual int cdGetDriveLetter(DWORD drive) = 0;
    // Fills `info` (its size field must be 28). Nonzero on success.
    virtual BOOL cdGetInfo(DWORD drive, CdDriveInfo* info) = 0;
    // 0 close, 1 open, 2 lock, 3 unlock. May block until the tray has moved.
    virtual BOOL cdDoor(DWORD drive, DWORD action) = 0;
    virtual BOOL cdDoorIsOpen(DWORD drive) = 0;
    virtual BOOL cdDoorIsLocked(DWORD drive) = 0;
    virtual BOOL cdIsReady(DWORD drive) = 0;
    // Number of tracks on the disc, -1 when there is no readable disc.
    virtual int cdGetTracks(DWORD drive) = 0;
    // Length of `track` (0-based) in bytes; 0 or less for a data track (kErrNotAudioTrack) or failure.
    virtual int cdGetTrackLength(DWORD drive, DWORD track) = 0;
    // For id 4: the CD-TEXT block, a run of NUL-terminated strings "NAMEn=text" ending with an
    // empty string; null when the disc has none.
    virtual const char* cdGetId(DWORD drive, DWORD id) = 0;
    // A stream of one track; 0 on failure.
    virtual HSTREAM cdStreamCreate(DWORD drive, DWORD track, DWORD flags) = 0;

    // --- Streams and channels -------------------------------------------------------------------
    virtual BOOL streamPlay(HSTREAM handle, BOOL flush, DWORD flags) = 0;
    virtual BOOL channelStop(HSTREAM handle) = 0;
    virtual BOOL channelPause(HSTREAM handle) = 0;
    virtual BOOL channelResume(HSTREAM handle) = 0;
    virtual BOOL streamFree(HSTREAM handle) = 0;
    // 0 stopped, 1 playing, 2 stalled, 3 paused. A freed or unknown handle answers 0.
    virtual DWORD channelIsActive(HSTREAM handle) = 0;
    // Length in bytes, (QWORD)-1 on failure.
    virtual QWORD streamGetLength(HSTREAM handle) = 0;
    // Position in bytes: for a playing stream what has been heard; for a decoding stream what has
    // been decoded. (QWORD)-1 on failure.
    virtual QWORD channelGetPosition(HSTREAM handle) = 0;
    virtual BOOL channelSetPosition(HSTREAM handle, QWORD bytes) = 0;
    // Seconds for a byte count of this stream; negative on failure.
    virtual float channelBytes2Seconds(HSTREAM handle, QWORD bytes) = 0;
    // Frequency in Hz (-1 unchanged), volume 0..100 (-1 unchanged), pan -100..100 (-101 unchanged).
    virtual BOOL channelSetAttributes(HSTREAM handle, int frequency, int volume, int pan) = 0;
    // Any out pointer may be null.
    virtual BOOL channelGetAttributes(HSTREAM handle, DWORD* frequency, DWORD* volume, int* pan) = 0;
    // Slides to the given attributes over `milliseconds` in the background; fires kSyncSlide at the end.
    virtual BOOL channelSlideAttributes(HSTREAM handle, int frequency, int volume, int pan, DWORD milliseconds) = 0;
    // Registers a notification. `routine` runs later on a library thread, never on the
    // user-interface thread. 0 on failure.
    virtual HSYNC channelSetSync(HSTREAM handle, DWORD type, QWORD param, SyncProc routine, DWORD user) = 0;
    // Decodes up to `length` bytes into `buffer` (decoding streams only). Bytes delivered, -1 on
    // failure: kErrCdRead for a sector that could not be read (the stream stops; its position is
    // where delivery ended, its read report names the sector), kErrNoCd for a disc that has left
    // the drive, kErrNotAvailable past the stream's end, kErrHandle for a stream freed meanwhile.
    // Blocks while the drive reads: the track is read ahead on a thread of the library, and while
    // the caller waits for it the wait hook runs on the caller's thread about every 20 ms, with no
    // lock of the library held. What has been read (and verified) is handed out as it comes: after
    // a quarter of a second of waiting a read delivers the whole frames there are, fewer than
    // `length`. Freeing or stopping the stream inside the wait hook ends the read at once, however
    // long the drive takes (its read is abandoned to the library's thread).
    virtual int channelGetData(HSTREAM handle, void* buffer, DWORD length) = 0;
    virtual BOOL channelGetInfo(HSTREAM handle, ChannelInfo* info) = 0;

    // --- WMA encoder --------------------------------------------------------------------------
    // Zero-terminated list of bit rates (bit/s) for the given rate and flags; null when no encoder.
    virtual const DWORD* wmaEncodeGetRates(DWORD frequency, DWORD flags) = 0;
    virtual HWMENCODE wmaEncodeOpenFile(DWORD frequency, DWORD flags, DWORD bitrate, const char* file) = 0;
    // An empty name and text end the tags; encoding may begin afterwards.
    virtual BOOL wmaEncodeSetTag(HWMENCODE encoder, const char* tag, const char* text) = 0;
    virtual BOOL wmaEncodeWrite(HWMENCODE encoder, const void* buffer, DWORD length) = 0;
    // Completes the file.
    virtual void wmaEncodeClose(HWMENCODE encoder) = 0;

    // --- Command-line encoder -----------------------------------------------------------------
    // Starts the encoder process on a decoding channel: it is sent a WAVE header, then every PCM
    // byte read from the channel with channelGetData. 0 when the process cannot be started.
    virtual HENCODE encodeStart(HSTREAM handle, const EncoderCommand& command, DWORD flags) = 0;
    // Closes the encoder's input and waits for it to finish its file. Nonzero on success; fails
    // (and sets an error code) when the encoder exited with an error.
    virtual BOOL encodeStop(HSTREAM handle) = 0;
    // Whether encodeStart would find the encoder `program` (as EncoderCommand::program names it,
    // "lame.exe"), looked for as encodeStart looks for it. Nonzero when found; 0 with kErrFileOpen
    // when it is nowhere, kErrIllegalParam for a null or empty name. Starts nothing.
    virtual BOOL encodeFindProgram(const char* program) = 0;

    // --- What this program adds to the family's operations ----------------------------------------
    // The routine channelGetData runs while it waits for the drive, so that the caller's windows
    // stay alive during a slow read; empty for none. Any other operation may be called inside it,
    // except channelGetData on the same stream. Returns the routine it replaced (empty for none).
    virtual WaitHook setWaitHook(WaitHook hook) = 0;
    // The routine that runs, on the notification thread, once the sound device has failed for good
    // while playing; the playing streams have been stopped by then. Empty for none.
    virtual void setDeviceLostHandler(DeviceLostHandler handler) = 0;
    // The table of contents of the disc in `drive` and what holds it (a physical drive, an image,
    // an image in a simulated drive). 0 on failure: kErrDevice for no such drive, kErrNoCd for no
    // readable disc, kErrIllegalParam for a null `toc`. Does not wait for the disc: the table was
    // read when the disc came in.
    virtual BOOL cdGetToc(DWORD drive, CdToc* toc) = 0;
    // What reading CD stream `handle` has met so far: its read mode and the sectors it had to re-read
    // or correct and those it skipped. The sectors are counted on the stream's reader thread as it
    // reads ahead, so the counts grow while the stream is read; once the last block has been taken
    // they are final. The report of a stream stays available after the stream is freed (by
    // streamFree, by channelStop of an auto-free stream, or by the library at its end), for the
    // kKeptReadReports most recently freed streams (handles are never used twice), so that a caller
    // can ask once the track is done. 0 with kErrHandle for a handle never seen or long forgotten,
    // kErrIllegalParam for a null `report`.
    virtual BOOL channelGetReadReport(HSTREAM handle, ReadReport* report) = 0;
    static constexpr int kKeptReadReports = 64;
    // Why the last WMA encoder call (wmaEncodeOpenFile, wmaEncodeWrite, wmaEncodeClose) failed when
    // its file could not be made or written (they fail with kErrCreate then): the system's error
    // number (errno; ENOSPC for a full disk). 0 after a call that succeeded or failed for another
    // reason. A file that the close could not complete is removed.
    virtual int wmaEncodeGetFileError() = 0;
    // The read offset correction of `drive`, in samples (stereo frames): sample i of a disc is read
    // as the drive's sample i + `samples`, from the neighbouring sectors where the shift reaches
    // them; samples that would lie before the disc's first sector or at or past its lead-out are
    // silence (a drive cannot read there). Streams created afterwards read so; a stream keeps the
    // correction it was created with. A disc image that is not in a simulated drive is read with
    // 0 whatever is set. 0 on failure: kErrDevice for no such drive, kErrIllegalParam for more than
    // kMaxReadOffset either way. The correction stays with the drive (discs come and go).
    virtual BOOL cdSetReadOffset(DWORD drive, int samples) = 0;
    // The correction set for `drive`; 0 until one is set, also for no such drive.
    virtual int cdGetReadOffset(DWORD drive) = 0;
    static constexpr int kMaxReadOffset = 44100; // one second
    // What `drive` reports of itself: a physical drive's vendor and model as libcdio reads them, a
    // simulated drive's from its side file. 0 on failure: kErrDevice for no such drive,
    // kErrNotAvailable for a drive that reports nothing (a plain disc image, a drive that does not
    // answer), kErrIllegalParam for a null `identity`. May ask the drive (briefly).
    virtual BOOL cdGetDriveIdentity(DWORD drive, CdDriveIdentity* identity) = 0;
};

// The implementation currently behind the BASS_* operations. Never null: until one is installed a
// library with no output device and no drives answers.
AudioLibrary& currentAudioLibrary();
// Installs `library` (not owned; it must outlive its use) and returns the previous one.
AudioLibrary* installAudioLibrary(AudioLibrary* library);

} // namespace bass
