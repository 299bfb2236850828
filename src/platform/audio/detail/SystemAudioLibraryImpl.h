#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The system audio library's class, shared by the files that implement its operations by
// concern: SystemAudioLibrary.cpp (set-up, output, shared helpers), SystemAudioLibraryDrives.cpp,
// SystemAudioLibraryChannels.cpp and SystemAudioLibraryEncoders.cpp.
//
// Threads: operations run on the caller's thread (the user-interface thread in the program); each
// stream reads its track on a reader thread of its own (ReadAhead); the player thread mixes and
// writes the output; routines of notifications run on the notification thread.
//
// Lock order (a lock may be taken while holding those before it, never the reverse):
//   library (mutex_)  ->  Player::mutex_  ->  Stream::mutex_  ->  ReadAhead::mutex_
//                          Player::mutex_  ->  Player::outputMutex_
// hooksMutex_ is taken alone. No lock is ever held across a disc read: only reader threads read,
// holding nothing, and channelGetData waits for them after letting go of the library's lock
// (running the wait hook meanwhile). The player and notification threads never take the library's
// lock.

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/detail/AlsaOutput.h"
#include "platform/audio/detail/DriveList.h"
#include "platform/audio/detail/NotificationThread.h"
#include "platform/audio/detail/Player.h"
#include "platform/audio/detail/Stream.h"
#include "platform/audio/detail/WmaEncoder.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bass {

class SystemAudioLibrary final : public AudioLibrary {
public:
    SystemAudioLibrary(std::string programFolder, const std::vector<std::string>& virtualFolders, bool physical);
    ~SystemAudioLibrary() override;

    // --- Output ---------------------------------------------------------------------------------
    BOOL init(int device, DWORD, DWORD, void*, void*) override;
    int errorGetCode() override;
    int getVolume() override;
    DWORD setConfig(DWORD option, DWORD value) override;
    BOOL stop() override;
    BOOL free() override;

    // --- Drives ---------------------------------------------------------------------------------
    const char* cdGetDriveDescription(DWORD drive) override;
    int cdGetDriveLetter(DWORD drive) override;
    BOOL cdGetInfo(DWORD drive, CdDriveInfo* info) override;
    BOOL cdDoor(DWORD drive, DWORD action) override;
    BOOL cdDoorIsOpen(DWORD drive) override;
    BOOL cdDoorIsLocked(DWORD drive) override;
    BOOL cdIsReady(DWORD drive) override;
    int cdGetTracks(DWORD drive) override;
    int cdGetTrackLength(DWORD drive, DWORD track) override;
    const char* cdGetId(DWORD drive, DWORD id) override;
    HSTREAM cdStreamCreate(DWORD drive, DWORD track, DWORD flags) override;

    // --- Channels -------------------------------------------------------------------------------
    BOOL streamPlay(HSTREAM handle, BOOL, DWORD) override;
    BOOL channelStop(HSTREAM handle) override;
    BOOL channelPause(HSTREAM handle) override;
    BOOL channelResume(HSTREAM handle) override;
    BOOL streamFree(HSTREAM handle) override;
    DWORD channelIsActive(HSTREAM handle) override;
    QWORD streamGetLength(HSTREAM handle) override;
    QWORD channelGetPosition(HSTREAM handle) override;
    BOOL channelSetPosition(HSTREAM handle, QWORD bytes) override;
    float channelBytes2Seconds(HSTREAM handle, QWORD bytes) override;
    BOOL channelSetAttributes(HSTREAM handle, int frequency, int volume, int pan) override;
    BOOL channelGetAttributes(HSTREAM handle, DWORD* frequency, DWORD* volume, int* pan) override;
    BOOL channelSlideAttributes(HSTREAM handle, int frequency, int volume, int pan, DWORD milliseconds) override;
    HSYNC channelSetSync(HSTREAM handle, DWORD type, QWORD, SyncProc routine, DWORD user) override;
    int channelGetData(HSTREAM handle, void* buffer, DWORD length) override;
    BOOL channelGetInfo(HSTREAM handle, ChannelInfo* info) override;

    // --- WMA ------------------------------------------------------------------------------------
    const DWORD* wmaEncodeGetRates(DWORD frequency, DWORD) override;
    HWMENCODE wmaEncodeOpenFile(DWORD frequency, DWORD flags, DWORD bitrate, const char* file) override;
    BOOL wmaEncodeSetTag(HWMENCODE handle, const char* tag, const char* text) override;
    BOOL wmaEncodeWrite(HWMENCODE handle, const void* buffer, DWORD length) override;
    void wmaEncodeClose(HWMENCODE handle) override;

    // --- Command-line encoder -------------------------------------------------------------------
    HENCODE encodeStart(HSTREAM handle, const EncoderCommand& command, DWORD) override;
    BOOL encodeStop(HSTREAM handle) override;
    BOOL encodeFindProgram(const char* program) override;

    WaitHook setWaitHook(WaitHook hook) override;
    void setDeviceLostHandler(DeviceLostHandler handler) override;
    BOOL cdGetToc(DWORD drive, CdToc* toc) override;
    BOOL channelGetReadReport(HSTREAM handle, ReadReport* report) override;
    int wmaEncodeGetFileError() override { return wmaFileError_; }
    BOOL cdSetReadOffset(DWORD drive, int samples) override;
    int cdGetReadOffset(DWORD drive) override;
    BOOL cdGetDriveIdentity(DWORD drive, CdDriveIdentity* identity) override;

private:
    // Record the outcome of a call for errorGetCode(); they answer 0 and 1.
    BOOL fail(int code);
    BOOL succeed();
    // The live stream with this handle; null (and the invalid-handle code) for a freed one.
    std::shared_ptr<Stream> find(HSTREAM handle);
    // Takes a stream out of the mix, marks it freed, ends its encoder and lets its reader thread go
    // (it ends on its own after the drive read in progress: nothing here waits for a disc read).
    void release(Stream& stream);
    // Opens the sound output; the library's error code on failure, kErrOk on success.
    int openOutput(std::unique_ptr<output::AlsaOutput>& out);
    // Runs the program's device-lost routine (notification thread).
    void reportDeviceLost();
    // The disc in a drive; null with the drive or no-disc code.
    std::shared_ptr<cd::Disc> discIn(DWORD drive);
    // An audio track of the disc in a drive; null with the matching code.
    const cd::TrackEntry* audioTrack(DWORD drive, DWORD track);
    std::uint64_t heard() { return player_ ? player_->heardFrames() : 0; }
    // -1 leaves the frequency, 0 is the disc's own; otherwise 100 Hz to 100 kHz.
    static bool validFrequency(int frequency)
    {
        return frequency == -1 || frequency == 0 || (frequency >= 100 && frequency <= 100000);
    }

    const std::string programFolder_;
    std::mutex mutex_;
    std::atomic<int> lastError_{kErrOk};
    std::atomic<int> pendingError_{kErrOk};
    std::vector<cd::ListedDrive> drives_;
    std::vector<std::string> descriptions_;
    std::vector<std::string> cdTexts_;
    std::map<DWORD, int> readOffsets_; // samples, by drive; 0 for a drive not listed
    std::vector<DWORD> wmaRates_;
    std::atomic<int> wmaFileError_{0}; // errno behind the last WMA call's failure, 0 when none

    std::map<DWORD, DWORD> config_;
    NotificationThread notifications_;
    std::unique_ptr<Player> player_;
    std::map<HSTREAM, std::shared_ptr<Stream>> streams_;
    // The read counts of the most recently freed streams, oldest first (kKeptReadReports at most).
    std::deque<std::pair<HSTREAM, std::shared_ptr<const cd::ReadCounters>>> freedCounters_;
    std::mutex hooksMutex_;
    WaitHook waitHook_;
    DeviceLostHandler deviceLost_;
    std::map<HWMENCODE, std::unique_ptr<wma::WmaEncoder>> wmaEncoders_;
    DWORD nextHandle_ = 0x10000;
    HSYNC nextSync_ = 1;
};

} // namespace bass
