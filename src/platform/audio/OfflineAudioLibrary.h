/*
 * Lets callers run against a complete AudioLibrary where nothing can be opened or played. Methods
 * that fail go through fail, which stores a code and yields 0, so the same expression serves as a
 * false result or a zero handle. Where 0 could pass for a real answer, the comma operator discards
 * it and returns -1 or a null pointer instead. The only state is the last error code and the wait
 * hook, and no lock guards either.
 */
#pragma once
// An audio library with no output device, no drives and no encoders: every operation fails with
// the code a machine without sound hardware would give. It answers until another is installed.

#include "platform/audio/AudioLibrary.h"

#include <utility>

namespace bass {

class OfflineAudioLibrary final : public AudioLibrary {
public:
    BOOL init(int, DWORD, DWORD, void*, void*) override { return fail(kErrDevice); }
    // Reading the code does not clear it, so repeated calls give the same answer until another
    // method runs fail or ok.
    int errorGetCode() override { return lastError_; }
    int getVolume() override { return fail(kErrNotInitialized), -1; }
    // The option is dropped, but the call counts as a success and resets the stored error.
    DWORD setConfig(DWORD, DWORD) override { return ok(), 0; }
    BOOL stop() override { return fail(kErrNotInitialized); }
    BOOL free() override { return fail(kErrNotInitialized); }

    const char* cdGetDriveDescription(DWORD) override { return fail(kErrDevice), nullptr; }
    int cdGetDriveLetter(DWORD) override { return fail(kErrDevice), -1; }
    BOOL cdGetInfo(DWORD, CdDriveInfo*) override { return fail(kErrDevice); }
    BOOL cdDoor(DWORD, DWORD) override { return fail(kErrDevice); }
    BOOL cdDoorIsOpen(DWORD) override { return fail(kErrDevice); }
    BOOL cdDoorIsLocked(DWORD) override { return fail(kErrDevice); }
    BOOL cdIsReady(DWORD) override { return fail(kErrDevice); }
    int cdGetTracks(DWORD) override { return fail(kErrDevice), -1; }
    int cdGetTrackLength(DWORD, DWORD) override { return fail(kErrDevice), -1; }
    const char* cdGetId(DWORD, DWORD) override { return fail(kErrDevice), nullptr; }
    HSTREAM cdStreamCreate(DWORD, DWORD, DWORD) override { return fail(kErrDevice); }

    BOOL streamPlay(HSTREAM, BOOL, DWORD) override { return fail(kErrHandle); }
    BOOL channelStop(HSTREAM) override { return fail(kErrHandle); }
    BOOL channelPause(HSTREAM) override { return fail(kErrHandle); }
    BOOL channelResume(HSTREAM) override { return fail(kErrHandle); }
    BOOL streamFree(HSTREAM) override { return fail(kErrHandle); }
    // An unknown handle simply counts as stopped here, so this clears the stored error where the
    // neighbouring channel methods set kErrHandle.
    DWORD channelIsActive(HSTREAM) override { return ok(), kActiveStopped; }
    // QWORD(-1) has all bits set, which keeps failure apart from 0, a possible length or position.
    QWORD streamGetLength(HSTREAM) override { return fail(kErrHandle), QWORD(-1); }
    QWORD channelGetPosition(HSTREAM) override { return fail(kErrHandle), QWORD(-1); }
    BOOL channelSetPosition(HSTREAM, QWORD) override { return fail(kErrHandle); }
    // fail yields 0, so the result is 0.0 - 1.0 = -1.0, a value no real duration can have.
    float channelBytes2Seconds(HSTREAM, QWORD) override { return float(fail(kErrHandle)) - 1.0f; }
    BOOL channelSetAttributes(HSTREAM, int, int, int) override { return fail(kErrHandle); }
    BOOL channelGetAttributes(HSTREAM, DWORD*, DWORD*, int*) override { return fail(kErrHandle); }
    BOOL channelSlideAttributes(HSTREAM, int, int, int, DWORD) override { return fail(kErrHandle); }
    HSYNC channelSetSync(HSTREAM, DWORD, QWORD, SyncProc, DWORD) override { return fail(kErrHandle); }
    int channelGetData(HSTREAM, void*, DWORD) override { return fail(kErrHandle), -1; }
    BOOL channelGetInfo(HSTREAM, ChannelInfo*) override { return fail(kErrHandle); }

    const DWORD* wmaEncodeGetRates(DWORD, DWORD) override { return fail(kErrNotAvailable), nullptr; }
    HWMENCODE wmaEncodeOpenFile(DWORD, DWORD, DWORD, const char*) override { return fail(kErrNotAvailable); }
    BOOL wmaEncodeSetTag(HWMENCODE, const char*, const char*) override { return fail(kErrHandle); }
    BOOL wmaEncodeWrite(HWMENCODE, const void*, DWORD) override { return fail(kErrHandle); }
    // With no return value, the stored code is the only sign that the handle was refused.
    void wmaEncodeClose(HWMENCODE) override { fail(kErrHandle); }

    HENCODE encodeStart(HSTREAM, const EncoderCommand&, DWORD) override { return fail(kErrHandle); }
    BOOL encodeStop(HSTREAM) override { return fail(kErrHandle); }
    BOOL encodeFindProgram(const char*) override { return fail(kErrFileOpen); }
    // Installs the new hook and returns the previous one, so a caller can put the old hook back
    // later.
    WaitHook setWaitHook(WaitHook hook) override { return std::exchange(waitHook_, std::move(hook)); }
    void setDeviceLostHandler(DeviceLostHandler) override { }
    BOOL cdGetToc(DWORD, CdToc*) override { return fail(kErrDevice); }
    BOOL channelGetReadReport(HSTREAM, ReadReport*) override { return fail(kErrHandle); }
    // Answers 0 without touching lastError_, so an earlier failure code remains readable.
    int wmaEncodeGetFileError() override { return 0; }
    BOOL cdSetReadOffset(DWORD, int) override { return fail(kErrDevice); }
    // Reads as no offset rather than as a failure, and leaves lastError_ alone, whereas setting an
    // offset fails with kErrDevice.
    int cdGetReadOffset(DWORD) override { return 0; }
    BOOL cdGetDriveIdentity(DWORD, CdDriveIdentity*) override { return fail(kErrDevice); }

private:
    // Records the failure code and answers 0.
    int fail(int code)
    {
        lastError_ = code;
        return 0;
    }
    void ok() { lastError_ = kErrOk; }
    int lastError_ = kErrOk;
    WaitHook waitHook_; // kept only to be handed back: nothing here waits
};

} // namespace bass
