#pragma once
// A scriptable audio library for tests. Drives, discs, door states, stream results, channel states
// and error codes are set by the test; every call is recorded with its arguments, in order, as text
// such as "BASS_CD_Door(1,3)". Notifications are fired on demand, from the test's thread or from a
// thread of their own.

#include "platform/audio/AudioLibrary.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

struct FakeDrive {
    std::string description = "Fake CD-ROM";
    int letter = 3; // 0 = A, so 3 = D
    bass::CdDriveInfo info{28, 0, 1, 1, 7056, 2048, 1};
    bool infoFails = false;
    bool doorOpen = false;
    bool doorLocked = false;
    bool ready = true;
    std::vector<int> trackLengths; // bytes per track; 0 or less = not an audio track
    std::optional<std::string> cdText; // the raw CD-TEXT block, NULs included; none = no CD-TEXT
    bass::CdDriveKind kind = bass::kDrivePhysical;
    // Sectors of each track in the table of contents, the tracks following each other from sector
    // 0; empty: the whole sectors of each audio track's length, and 150 for a data track.
    std::vector<bass::DWORD> tocSectors;
    bass::DWORD firstTrack = 1; // the disc's own number of its first track
    // What a decoding stream of track n (index) reports of its reading: re-read and skipped
    // sectors; a track not listed read cleanly. The mode follows `kind` (listening for play streams).
    std::vector<bass::ReadReport> readReports;
    // What the drive reports of itself; none: as the library's drives do, "TAMBERLYN" / "SIMULATED
    // DRIVE" for a simulated drive, nothing (kErrNotAvailable) for a plain image, and "FAKE" /
    // "CD-ROM" for a physical drive.
    std::optional<bass::CdDriveIdentity> identity;
    int readOffset = 0; // the correction set by cdSetReadOffset, in samples
};

struct FakeChannel {
    bass::DWORD drive = 0;
    bass::DWORD track = 0;
    bass::DWORD flags = 0;
    bass::DWORD state = bass::kActiveStopped;
    bass::QWORD length = 0;
    bass::QWORD position = 0;
    int volume = 100;
    int pan = 0;
    bool freed = false;
    bass::ReadReport report; // what channelGetReadReport answers, also once freed
    // Where the track lies on the disc and the correction it is read with (bytes): the stream's
    // byte p is the pattern byte p + shift, silence where that lies outside the disc.
    std::int64_t trackStart = 0;
    std::int64_t leadOut = 0;
    std::int64_t shift = 0;
    // A command-line encoder on this channel: its output (the last argument), whether it runs, and
    // the track bytes it was sent (from `encodedFrom` on).
    bool encoding = false;
    bool encoderEnded = false; // ended by channelStop: encodeStop reports the failure
    std::string encoderOutput;
    bass::QWORD encodedFrom = 0;
    bass::QWORD encodedBytes = 0;
};

struct FakeSync {
    bass::HSYNC handle;
    bass::HSTREAM channel;
    bass::DWORD type;
    bass::SyncProc routine;
    bass::DWORD user;
};

class FakeAudioLibrary final : public bass::AudioLibrary {
public:
    // --- Script -----------------------------------------------------------------------------
    std::vector<FakeDrive> drives;
    int initFailure = 0; // nonzero: BASS_Init fails with this code
    int volume = 100;
    int streamCreateFailure = 0; // nonzero: stream creation fails with this code
    std::vector<bass::DWORD> wmaRates{320000, 256000, 192000, 160000, 128000,
                                      96000,  64000,  48000,  32000}; // empty = no WMA encoder
    bool initialized = false;
    int encodeStartFailure = 0; // nonzero: the command-line encoder cannot be started
    // Command-line encoders this machine lacks, named as EncoderCommand::program names them
    // ("lame.exe"): encodeFindProgram answers 0 for them and encodeStart fails to start them, both
    // with kErrFileOpen, as the real library does for a program that is nowhere.
    std::set<std::string> missingPrograms;
    int encodeStopFailure = 0; // nonzero: the encoder exits with an error
    // What a command-line encoder that ends well leaves at its output (the last argument), as the
    // real encoders write their file: by default (kFedAudio) a WAVE file of the PCM it was sent, so
    // that the file decodes to what the encoder was fed; other bytes replace it (an empty text
    // leaves an empty file); no value leaves none. An encoder that fails leaves its output empty, as
    // lame and oggenc do when they cannot write. Stopping the stream (channelStop) ends the encoder,
    // which completes its file from what it was sent.
    static inline const std::string kFedAudio = "<a WAVE file of the PCM the encoder was fed>";
    std::optional<std::string> encodedOutput = kFedAudio;
    int wmaWriteFailure = 0; // nonzero: the WMA encoder refuses data
    // Nonzero (an errno): the WMA encoder's file takes no more, as on a full disk: each write fails
    // with kErrCreate and this file error, and so does the close (the real encoder then removes
    // the file). wmaCloseFileError: only the close fails so, its last writes and the index.
    int wmaWriteFileError = 0;
    int wmaCloseFileError = 0;
    // A disc that cannot be read from this byte of a track on: reads of a decoding stream deliver
    // up to there, then fail with `readFailure`, as the library's reads do (kErrCdRead for a
    // sector that cannot be read, kErrNoCd for a disc that has left the drive); the stream stops,
    // its position stays where the unreadable part begins and its report names that sector.
    std::optional<bass::QWORD> readFailsFrom;
    int readFailure = bass::kErrCdRead;
    // Runs after each stream is created and after each read of a decoding stream (the test's
    // stand-in for what the user does while events are pumped).
    std::function<void(bass::HSTREAM)> afterStreamCreate;
    std::function<void(bass::HSTREAM)> afterGetData;
    // A drive whose reads of the same place may differ where no verification sees it: runs on the
    // `count` bytes a read of a decoding stream delivers from byte `from` of its track, and may
    // change them.
    std::function<void(bass::HSTREAM, bass::QWORD from, unsigned char* bytes, bass::DWORD count)> alterRead;
    // A slow drive: each read of a decoding stream first runs the installed wait hook this many
    // times (as the library does about every 20 ms while a read waits).
    int waitsPerRead = 0;

    // --- Observation ------------------------------------------------------------------------
    std::vector<std::string> calls;
    std::map<bass::HSTREAM, FakeChannel> channels;
    std::vector<FakeSync> syncs;
    std::vector<std::string> lastEncoderArguments;
    int lastError = 0;
    bass::WaitHook waitHook; // what the program installed
    bass::DeviceLostHandler deviceLost; // what the program installed; the test runs it

    // Calls whose text starts with `prefix`, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
    // Runs every registered, not yet fired notification of `type` on `channel`; on a thread of its
    // own when `onOtherThread` (joined before returning).
    void fireSync(bass::HSTREAM channel, bass::DWORD type, bool onOtherThread);
    bass::HSTREAM lastStream() const { return nextHandle_ - 1; }

    // --- AudioLibrary -----------------------------------------------------------------------
    bass::BOOL init(int device, bass::DWORD frequency, bass::DWORD flags, void* window, void* clsid) override;
    int errorGetCode() override;
    int getVolume() override;
    bass::DWORD setConfig(bass::DWORD option, bass::DWORD value) override;
    bass::BOOL stop() override;
    bass::BOOL free() override;
    const char* cdGetDriveDescription(bass::DWORD drive) override;
    int cdGetDriveLetter(bass::DWORD drive) override;
    bass::BOOL cdGetInfo(bass::DWORD drive, bass::CdDriveInfo* info) override;
    bass::BOOL cdDoor(bass::DWORD drive, bass::DWORD action) override;
    bass::BOOL cdDoorIsOpen(bass::DWORD drive) override;
    bass::BOOL cdDoorIsLocked(bass::DWORD drive) override;
    bass::BOOL cdIsReady(bass::DWORD drive) override;
    int cdGetTracks(bass::DWORD drive) override;
    int cdGetTrackLength(bass::DWORD drive, bass::DWORD track) override;
    const char* cdGetId(bass::DWORD drive, bass::DWORD id) override;
    bass::HSTREAM cdStreamCreate(bass::DWORD drive, bass::DWORD track, bass::DWORD flags) override;
    bass::BOOL streamPlay(bass::HSTREAM handle, bass::BOOL flush, bass::DWORD flags) override;
    bass::BOOL channelStop(bass::HSTREAM handle) override;
    bass::BOOL channelPause(bass::HSTREAM handle) override;
    bass::BOOL channelResume(bass::HSTREAM handle) override;
    bass::BOOL streamFree(bass::HSTREAM handle) override;
    bass::DWORD channelIsActive(bass::HSTREAM handle) override;
    bass::QWORD streamGetLength(bass::HSTREAM handle) override;
    bass::QWORD channelGetPosition(bass::HSTREAM handle) override;
    bass::BOOL channelSetPosition(bass::HSTREAM handle, bass::QWORD bytes) override;
    float channelBytes2Seconds(bass::HSTREAM handle, bass::QWORD bytes) override;
    bass::BOOL channelSetAttributes(bass::HSTREAM handle, int frequency, int volume, int pan) override;
    bass::BOOL channelGetAttributes(bass::HSTREAM handle, bass::DWORD* frequency, bass::DWORD* volume,
                                    int* pan) override;
    bass::BOOL channelSlideAttributes(bass::HSTREAM handle, int frequency, int volume, int pan,
                                      bass::DWORD milliseconds) override;
    bass::HSYNC channelSetSync(bass::HSTREAM handle, bass::DWORD type, bass::QWORD param, bass::SyncProc routine,
                               bass::DWORD user) override;
    int channelGetData(bass::HSTREAM handle, void* buffer, bass::DWORD length) override;
    bass::BOOL channelGetInfo(bass::HSTREAM handle, bass::ChannelInfo* info) override;
    const bass::DWORD* wmaEncodeGetRates(bass::DWORD frequency, bass::DWORD flags) override;
    bass::HWMENCODE wmaEncodeOpenFile(bass::DWORD frequency, bass::DWORD flags, bass::DWORD bitrate,
                                      const char* file) override;
    bass::BOOL wmaEncodeSetTag(bass::HWMENCODE encoder, const char* tag, const char* text) override;
    bass::BOOL wmaEncodeWrite(bass::HWMENCODE encoder, const void* buffer, bass::DWORD length) override;
    void wmaEncodeClose(bass::HWMENCODE encoder) override;
    int wmaEncodeGetFileError() override { return wmaFileError_; }
    bass::HENCODE encodeStart(bass::HSTREAM handle, const bass::EncoderCommand& command, bass::DWORD flags) override;
    bass::BOOL encodeStop(bass::HSTREAM handle) override;
    bass::BOOL encodeFindProgram(const char* program) override;
    bass::BOOL cdGetToc(bass::DWORD drive, bass::CdToc* toc) override;
    bass::BOOL channelGetReadReport(bass::HSTREAM handle, bass::ReadReport* report) override;
    bass::BOOL cdSetReadOffset(bass::DWORD drive, int samples) override;
    int cdGetReadOffset(bass::DWORD drive) override;
    bass::BOOL cdGetDriveIdentity(bass::DWORD drive, bass::CdDriveIdentity* identity) override;
    // The byte a decoding stream delivers at `position` of its track: the low byte of the position
    // (shifted by the read offset correction), silence outside the disc.
    static unsigned char byteAt(const FakeChannel& channel, bass::QWORD position);
    bass::WaitHook setWaitHook(bass::WaitHook hook) override { return std::exchange(waitHook, std::move(hook)); }
    void setDeviceLostHandler(bass::DeviceLostHandler handler) override { deviceLost = std::move(handler); }

private:
    template<class... Args>
    void record(const char* name, const Args&... args);
    FakeDrive* drive(bass::DWORD index);
    // The table of contents the drive's tracks make.
    static bass::CdToc tocOf(const FakeDrive& drive);
    FakeChannel* liveChannel(bass::HSTREAM handle);
    // Writes what the encoder of `channel` leaves at its output when it ends well (encodedOutput).
    void writeEncoderOutput(const FakeChannel& channel) const;
    int succeed(int result = 1)
    {
        lastError = 0;
        return result;
    }
    int fail(int code)
    {
        lastError = code;
        return 0;
    }

    bass::HSTREAM nextHandle_ = 100;
    bass::HSYNC nextSync_ = 1;
    std::vector<bass::DWORD> rateList_;
    int wmaFileError_ = 0; // wmaEncodeGetFileError's answer
};

} // namespace fakes
