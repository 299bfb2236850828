/*
 * Implements the audio library on real devices: discs are read through the drive list, sound goes
 * out through ALSA, and decoded data can feed a WMA encoder or an external program. A caller opens
 * a track as a stream and then uses its handle. Playing streams are shared with the Player, which
 * needs init first, while decoding streams are pulled by channelGetData and work without any
 * output. Operations other than the error query hold mutex_ for their whole run, and report
 * through a stored error code that the next call overwrites.
 */
#include "platform/audio/SystemAudioLibrary.h"

#include "platform/audio/AlsaOutput.h"
#include "platform/audio/DriveList.h"
#include "platform/audio/EncoderProcess.h"
#include "platform/audio/NotificationThread.h"
#include "platform/audio/Player.h"
#include "platform/audio/Stream.h"
#include "platform/audio/WaveHeader.h"
#include "platform/audio/WindowsCommandLine.h"
#include "platform/audio/WmaEncoder.h"

#include <cdio/logging.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

namespace bass {
namespace {

// 44100 frames a second of 4 bytes each.
constexpr double kBytesPerSecond = 176400.0;
constexpr DWORD kSyncTypeMask = 0x00FFFFFF;

// libcdio's notes about images (short pregaps and the like) are not for the user's terminal.
void quietCdioLog(cdio_log_level_t, const char*) {}

// The private helpers expect mutex_ to be held already. It is not recursive, so a helper must not
// lock it and one public operation must not call another.
class SystemAudioLibrary final : public AudioLibrary {
public:
    // The comma expression installs the log handler before the drives are enumerated, so messages
    // from opening images are silenced too.
    SystemAudioLibrary(std::string programFolder, const std::vector<std::string>& virtualFolders, bool physical)
        : programFolder_(std::move(programFolder)), drives_((cdio_log_set_handler(quietCdioLog), cd::enumerateDrives(virtualFolders, physical)))
    {
        // descriptions_ and cdTexts_ run parallel to drives_, so one drive number indexes all
        // three.
        for (const cd::ListedDrive& drive : drives_)
            descriptions_.push_back(drive.drive->description());
        cdTexts_.resize(drives_.size());
        for (std::uint32_t rate : wma::offeredBitrates())
            wmaRates_.push_back(rate);
        // A zero ends the list, because callers receive a bare pointer with no count.
        wmaRates_.push_back(0);
    }

    ~SystemAudioLibrary() override
    {
        std::lock_guard lock(mutex_);
        // The player goes first, while the streams it was given still exist in the map.
        player_.reset();
        streams_.clear();
        wmaEncoders_.clear();
    }

    // --- Output ---------------------------------------------------------------------------------
    BOOL init(int device, DWORD, DWORD, void*, void*) override
    {
        std::lock_guard lock(mutex_);
        // A second init is refused until free has removed the player.
        if (player_)
            return fail(kErrAlready);
        // Only device 1 and -1 are accepted, and both open the same output.
        if (device != 1 && device != -1)
            return fail(kErrDevice);
        std::unique_ptr<output::AlsaOutput> out;
        switch (output::AlsaOutput::open(out)) {
        case output::AlsaOutput::OpenResult::NoDevice: return fail(kErrDevice);
        case output::AlsaOutput::OpenResult::CannotOpen: return fail(kErrDriver);
        case output::AlsaOutput::OpenResult::Ok: break;
        }
        player_ = std::make_unique<Player>(std::move(out), notifications_);
        return succeed();
    }

    // Takes no lock, as both codes are atomic. A pending error is handed out once and then
    // cleared, after which the ordinary last error shows again. For example, after a failed
    // encodeStop and a successful call, the first query gives kErrCreate and the second kErrOk.
    int errorGetCode() override
    {
        const int pending = pendingError_.exchange(kErrOk);
        return pending != kErrOk ? pending : lastError_.load();
    }

    int getVolume() override
    {
        std::lock_guard lock(mutex_);
        if (!player_)
            return fail(kErrNotInitialized), -1;
        const int volume = output::AlsaOutput::mixerVolume();
        succeed();
        // A negative mixer reading is not treated as a failure: the volume is given as full.
        return volume < 0 ? 100 : volume;
    }

    DWORD setConfig(DWORD option, DWORD value) override
    {
        std::lock_guard lock(mutex_);
        config_[option] = value;
        return succeed();
    }

    BOOL stop() override
    {
        std::lock_guard lock(mutex_);
        if (!player_)
            return fail(kErrNotInitialized);
        player_->stopAll();
        return succeed();
    }

    BOOL free() override
    {
        std::lock_guard lock(mutex_);
        if (!player_)
            return fail(kErrNotInitialized);
        // Without a player the playing streams have no output, so every stream handle ends here,
        // decoding ones included. Open WMA encoders are kept.
        player_.reset();
        streams_.clear();
        return succeed();
    }

    // --- Drives ---------------------------------------------------------------------------------
    const char* cdGetDriveDescription(DWORD drive) override
    {
        std::lock_guard lock(mutex_);
        if (drive >= drives_.size())
            return fail(kErrDevice), nullptr;
        succeed();
        // The text belongs to this object and is not changed after construction, so the pointer
        // stays valid for as long as the library exists.
        return descriptions_[drive].c_str();
    }

    int cdGetDriveLetter(DWORD drive) override
    {
        std::lock_guard lock(mutex_);
        if (drive >= drives_.size())
            return fail(kErrDevice), -1;
        succeed();
        return drives_[drive].letter;
    }

    BOOL cdGetInfo(DWORD drive, CdDriveInfo* info) override
    {
        std::lock_guard lock(mutex_);
        if (drive >= drives_.size())
            return fail(kErrDevice);
        if (!info)
            return fail(kErrIllegalParam);
        // Filled in a local first, so the caller's structure is untouched when the drive gives no
        // information. The caller's own size field is carried over before the copy.
        CdDriveInfo filled;
        if (!drives_[drive].drive->info(filled))
            return fail(kErrNotAvailable);
        filled.size = info->size;
        *info = filled;
        return succeed();
    }

    BOOL cdDoor(DWORD drive, DWORD action) override
    {
        std::lock_guard lock(mutex_);
        if (drive >= drives_.size())
            return fail(kErrDevice);
        if (action > kDoorUnlock)
            return fail(kErrIllegalParam);
        // The drive answers with a library error code, which is passed on unchanged.
        const int result = drives_[drive].drive->door(action);
        return result == kErrOk ? succeed() : fail(result);
    }

    BOOL cdDoorIsOpen(DWORD drive) override
    {
        std::lock_guard lock(mutex_);
        if (drive >= drives_.size())
            return fail(kErrDevice);
        // A closed door and a bad drive number both return 0, and only the error code tells them
        // apart: kErrOk for the first, kErrDevice for the second. The lock and ready queries work
        // the same way.
        const bool open = drives_[drive].drive->doorIsOpen();
        succeed();
        return open ? 1 : 0;
    }

    BOOL cdDoorIsLocked(DWORD drive) override
    {
        std::lock_guard lock(mutex_);
        if (drive >= drives_.size())
            return fail(kErrDevice);
        const bool locked = drives_[drive].drive->doorIsLocked();
        succeed();
        return locked ? 1 : 0;
    }

    BOOL cdIsReady(DWORD drive) override
    {
        std::lock_guard lock(mutex_);
        if (drive >= drives_.size())
            return fail(kErrDevice);
        // An empty drive is a valid answer here, so kErrNoCd is not set as it would be through
        // discIn.
        const bool ready = drives_[drive].drive->disc() != nullptr;
        succeed();
        return ready ? 1 : 0;
    }

    int cdGetTracks(DWORD drive) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<cd::Disc> disc = discIn(drive);
        // discIn has already stored the reason.
        if (!disc)
            return -1;
        succeed();
        return int(disc->tracks().size());
    }

    int cdGetTrackLength(DWORD drive, DWORD track) override
    {
        std::lock_guard lock(mutex_);
        const cd::TrackEntry* entry = audioTrack(drive, track);
        if (!entry)
            return -1;
        succeed();
        // The length is in bytes of audio data, the same unit as stream positions.
        return int(std::uint64_t(entry->sectors) * cd::kSectorBytes);
    }

    const char* cdGetId(DWORD drive, DWORD id) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<cd::Disc> disc = discIn(drive);
        if (!disc)
            return nullptr;
        if (id != kCdIdText)
            return fail(kErrIllegalType), nullptr;
        if (disc->cdTextBlock().empty())
            return fail(kErrNotAvailable), nullptr;
        // The text is copied into the drive's own slot so that the returned pointer does not
        // depend on the disc staying loaded. The next successful text query for the same drive
        // overwrites it.
        cdTexts_[drive] = disc->cdTextBlock();
        succeed();
        return cdTexts_[drive].data();
    }

    // The track number counts from 0. A stream made for decoding needs no output device, while one
    // made for playing is refused until init has succeeded.
    HSTREAM cdStreamCreate(DWORD drive, DWORD track, DWORD flags) override
    {
        std::lock_guard lock(mutex_);
        const cd::TrackEntry* entry = audioTrack(drive, track);
        if (!entry)
            return 0;
        const bool decode = (flags & kFlagDecode) != 0;
        if (!decode && !player_)
            return fail(kErrNotInitialized);
        std::unique_ptr<cd::TrackReader> reader = cd::TrackReader::open(drives_[drive].drive->disc(), track);
        if (!reader)
            return fail(kErrCdTrack);
        // Earlier streams are freed only after the new reader has opened, so a failed call leaves
        // them playing. Only playing-type streams on the same drive are dropped, and decoding ones
        // go on.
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
        // WMA encoders and encoder processes take their numbers from the same counter, so the
        // kinds share one sequence of handles.
        const HSTREAM handle = nextHandle_++;
        streams_[handle] = std::make_shared<Stream>(handle, drive, flags, std::move(reader));
        return succeed(), handle;
    }

    // --- Channels -------------------------------------------------------------------------------
    BOOL streamPlay(HSTREAM handle, BOOL, DWORD) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        if (stream->isDecoding())
            return fail(kErrDecodingChannel);
        if (!player_)
            return fail(kErrNotInitialized);
        // The state is set before the player gets the stream, because render yields nothing for a
        // stream that is not Playing. Playback goes on from the current position, not from the
        // start.
        stream->startPlaying(false);
        player_->add(stream);
        return succeed();
    }

    BOOL channelStop(HSTREAM handle) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        if (!stream->isDecoding() && player_)
            player_->flushFor(stream.get());
        stream->stop(heard());
        // An auto-free stream does not survive a stop, so its handle is invalid afterwards. The
        // local shared pointer keeps the object alive until this call returns.
        if (stream->autoFree()) {
            release(*stream);
            streams_.erase(handle);
        }
        return succeed();
    }

    BOOL channelPause(HSTREAM handle) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        if (stream->isDecoding())
            return fail(kErrDecodingChannel);
        if (!stream->isPlaying())
            return fail(kErrNotPlaying);
        const std::uint64_t heardNow = heard();
        // player_ needs no check here: a non-decoding stream can only have started with a player
        // present, and free removes the streams together with the player.
        player_->flushFor(stream.get());
        stream->pause(heardNow);
        return succeed();
    }

    BOOL channelResume(HSTREAM handle) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        // Only a paused stream can be resumed. A stopped one needs streamPlay.
        if (!stream->isPaused())
            return fail(kErrNotPaused);
        stream->resume();
        if (player_)
            player_->poke();
        return succeed();
    }

    BOOL streamFree(HSTREAM handle) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        if (!stream->isDecoding() && player_)
            player_->flushFor(stream.get());
        // Order matters: the stream leaves the player and its encoder is finished before the map
        // entry goes.
        release(*stream);
        streams_.erase(handle);
        return succeed();
    }

    DWORD channelIsActive(HSTREAM handle) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        // The answer is stopped, but find has set kErrHandle, so the error code still tells an
        // unknown handle from a silent stream.
        if (!stream)
            return kActiveStopped;
        succeed();
        return stream->activity(heard());
    }

    QWORD streamGetLength(HSTREAM handle) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return QWORD(-1);
        succeed();
        return stream->length();
    }

    QWORD channelGetPosition(HSTREAM handle) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return QWORD(-1);
        succeed();
        return stream->position(heard());
    }

    BOOL channelSetPosition(HSTREAM handle, QWORD bytes) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        // Checked before the flush, so a position past the end leaves the current sound
        // undisturbed. The length itself is allowed.
        if (bytes > stream->length())
            return fail(kErrPosition);
        if (!stream->isDecoding() && player_)
            player_->flushFor(stream.get());
        stream->setPosition(bytes);
        if (player_)
            player_->poke();
        return succeed();
    }

    float channelBytes2Seconds(HSTREAM handle, QWORD bytes) override
    {
        std::lock_guard lock(mutex_);
        // The handle is only checked for existence, as all streams share one format: 352800 bytes
        // give 2.0 seconds.
        if (!find(handle))
            return -1.0f;
        succeed();
        return float(double(bytes) / kBytesPerSecond);
    }

    BOOL channelSetAttributes(HSTREAM handle, int frequency, int volume, int pan) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        if (!validFrequency(frequency))
            return fail(kErrFrequency);
        // Volume -1 and pan -101 lie one step below the real ranges and are let through as the
        // values that leave a setting unchanged.
        if (volume < -1 || volume > 100 || pan < -101 || pan > 100)
            return fail(kErrIllegalParam);
        stream->setAttributes(frequency, volume, pan);
        return succeed();
    }

    BOOL channelGetAttributes(HSTREAM handle, DWORD* frequency, DWORD* volume, int* pan) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        // Read into locals because any of the caller's three pointers may be null, which means
        // that value is not wanted.
        DWORD f = 0, v = 0;
        int p = 0;
        stream->attributes(f, v, p);
        if (frequency)
            *frequency = f;
        if (volume)
            *volume = v;
        if (pan)
            *pan = p;
        return succeed();
    }

    BOOL channelSlideAttributes(HSTREAM handle, int frequency, int volume, int pan, DWORD milliseconds) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        if (!validFrequency(frequency))
            return fail(kErrFrequency);
        if (volume < -1 || volume > 100 || pan < -101 || pan > 100)
            return fail(kErrIllegalParam);
        stream->slide(frequency, volume, pan, milliseconds);
        if (player_)
            player_->poke();
        return succeed();
    }

    HSYNC channelSetSync(HSTREAM handle, DWORD type, QWORD, SyncProc routine, DWORD user) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        // The top byte is ignored when checking the kind, but the full type is passed to the
        // stream, where fire still needs the one-time flag.
        const DWORD kind = type & kSyncTypeMask;
        if (kind != (kSyncEnd & kSyncTypeMask) && kind != (kSyncSlide & kSyncTypeMask)
            && kind != (kSyncCdError & kSyncTypeMask))
            return fail(kErrIllegalType);
        // Refused here because fire would later queue an empty routine for calling.
        if (!routine)
            return fail(kErrIllegalParam);
        const HSYNC sync = nextSync_++;
        stream->addSync(sync, type, std::move(routine), user);
        return succeed(), sync;
    }

    int channelGetData(HSTREAM handle, void* buffer, DWORD length) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return -1;
        if (!stream->isDecoding())
            return fail(kErrNotAvailable), -1;
        if (!buffer)
            return fail(kErrIllegalParam), -1;
        const long n = stream->decode(buffer, length);
        if (n < 0)
            return fail(kErrNoCd), -1;
        // No data for a non-empty request means the stream has ended or was stopped, and is
        // reported as -1. A request for 0 bytes is not an error and returns 0.
        if (n == 0 && length > 0)
            return fail(kErrNotAvailable), -1;
        succeed();
        return int(n);
    }

    BOOL channelGetInfo(HSTREAM handle, ChannelInfo* info) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        if (!info)
            return fail(kErrIllegalParam);
        info->frequency = 44100;
        info->channels = 2;
        // The 8-bit flag is removed whatever the stream was created with, since samples are 16
        // bits wide.
        info->flags = stream->flags() & ~kChannelInfo8Bits;
        return succeed();
    }

    // --- WMA ------------------------------------------------------------------------------------
    const DWORD* wmaEncodeGetRates(DWORD frequency, DWORD) override
    {
        std::lock_guard lock(mutex_);
        if (frequency != 44100)
            return fail(kErrFrequency), nullptr;
        succeed();
        // Points into the list built by the constructor, so the caller must not free it and can
        // read up to the closing zero.
        return wmaRates_.data();
    }

    HWMENCODE wmaEncodeOpenFile(DWORD frequency, DWORD flags, DWORD bitrate, const char* file) override
    {
        std::lock_guard lock(mutex_);
        if (frequency != 44100)
            return fail(kErrFrequency);
        if (!file || !*file)
            return fail(kErrIllegalParam);
        // open returns null on failure and puts the cause here, so a refused bitrate, a file that
        // cannot be made and everything else get different codes.
        wma::WmaEncoder::OpenError error = wma::WmaEncoder::OpenError::None;
        auto encoder = wma::WmaEncoder::open(file, bitrate, (flags & kWmaTagsFollow) != 0, error);
        if (!encoder) {
            switch (error) {
            case wma::WmaEncoder::OpenError::Bitrate: return fail(kErrIllegalParam);
            case wma::WmaEncoder::OpenError::File: return fail(kErrCreate);
            default: return fail(kErrNotAvailable);
            }
        }
        const HWMENCODE handle = nextHandle_++;
        wmaEncoders_[handle] = std::move(encoder);
        return succeed(), handle;
    }

    BOOL wmaEncodeSetTag(HWMENCODE handle, const char* tag, const char* text) override
    {
        std::lock_guard lock(mutex_);
        auto it = wmaEncoders_.find(handle);
        if (it == wmaEncoders_.end())
            return fail(kErrHandle);
        // A null tag or text is passed on as an empty string.
        if (!it->second->setTag(tag ? tag : "", text ? text : ""))
            return fail(kErrNotAvailable);
        return succeed();
    }

    BOOL wmaEncodeWrite(HWMENCODE handle, const void* buffer, DWORD length) override
    {
        std::lock_guard lock(mutex_);
        auto it = wmaEncoders_.find(handle);
        if (it == wmaEncoders_.end())
            return fail(kErrHandle);
        // A null buffer is accepted only together with a length of 0.
        if (!buffer && length > 0)
            return fail(kErrIllegalParam);
        if (!it->second->write(buffer, length))
            return fail(kErrUnknown);
        return succeed();
    }

    void wmaEncodeClose(HWMENCODE handle) override
    {
        std::lock_guard lock(mutex_);
        auto it = wmaEncoders_.find(handle);
        if (it == wmaEncoders_.end()) {
            fail(kErrHandle);
            return;
        }
        // The result is kept before the entry is erased, as the encoder is destroyed with it. The
        // handle is gone even when closing fails.
        const bool ok = it->second->close();
        wmaEncoders_.erase(it);
        ok ? succeed() : fail(kErrUnknown);
    }

    // --- Command-line encoder -------------------------------------------------------------------
    HENCODE encodeStart(HSTREAM handle, const EncoderCommand& command, DWORD) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        // Only decode feeds an encoder, so one attached to a playing stream would never receive
        // any sound.
        if (!stream->isDecoding())
            return fail(kErrNotAvailable);
        std::string program = command.program;
        std::vector<std::string> arguments = command.arguments;
        // The command line is used only when no program is given. Its first word becomes the
        // program and the rest the arguments, so "enc -b 128" runs enc with -b and 128.
        if (program.empty()) {
            std::vector<std::string> split = splitWindowsCommandLine(command.commandLine);
            if (split.empty())
                return fail(kErrIllegalParam);
            program = split.front();
            arguments.assign(split.begin() + 1, split.end());
        }
        std::unique_ptr<EncoderProcess> process =
            EncoderProcess::start(resolveEncoderProgram(program, programFolder_), arguments);
        if (!process)
            return fail(kErrFileOpen);
        // The header goes in before the encoder is attached, so it precedes the first samples that
        // decode sends. Its values describe the stream's format: 44100 Hz, two channels, 16 bits.
        const auto header = streamingWaveHeader(44100, 2, 16);
        process->feed(header.data(), header.size());
        stream->attachEncoder(std::move(process));
        return succeed(), nextHandle_++;
    }

    BOOL encodeStop(HSTREAM handle) override
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        // Detached before finishing, so data read from the stream later is no longer sent to the
        // process.
        std::unique_ptr<EncoderProcess> process = stream->detachEncoder();
        if (!process)
            return fail(kErrHandle);
        if (!process->finish()) {
            // Kept for the next error query even if other calls succeed in between.
            pendingError_ = kErrCreate;
            return fail(kErrCreate);
        }
        return succeed();
    }

private:
    // Returns 0 so that callers can return the failure directly, or follow it with a comma and
    // another failure value.
    BOOL fail(int code)
    {
        lastError_ = code;
        return 0;
    }
    BOOL succeed()
    {
        lastError_ = kErrOk;
        return 1;
    }

    // Without an output nothing has been heard, and 0 is enough for decoding streams, which ignore
    // the value.
    std::uint64_t heard() { return player_ ? player_->heardFrames() : 0; }

    // -1 leaves the frequency, 0 is the disc's own; otherwise 100 Hz to 100 kHz.
    static bool validFrequency(int frequency) { return frequency == -1 || frequency == 0 || (frequency >= 100 && frequency <= 100000); }

    // Gives null with kErrHandle set when the handle is unknown. A stream that freed itself at its
    // end is only marked gone by the player's side, so it is cleaned up here, on the first use of
    // its handle, and reported as unknown.
    std::shared_ptr<Stream> find(HSTREAM handle)
    {
        auto it = streams_.find(handle);
        if (it == streams_.end() || it->second->gone()) {
            if (it != streams_.end()) {
                release(*it->second);
                streams_.erase(it);
            }
            fail(kErrHandle);
            return nullptr;
        }
        return it->second;
    }

    // Takes a stream out of the mix and ends its encoder.
    void release(Stream& stream)
    {
        // The caller erases the map entry itself, since some callers are in the middle of walking
        // the map. The player must let go of the stream before that.
        if (player_)
            player_->remove(&stream);
        stream.markGone();
        if (auto process = stream.detachEncoder())
            process->finish();
    }

    // Null always comes with a stored code: kErrDevice for a number outside the list, kErrNoCd for
    // a drive without a disc.
    std::shared_ptr<cd::Disc> discIn(DWORD drive)
    {
        if (drive >= drives_.size())
            return fail(kErrDevice), nullptr;
        std::shared_ptr<cd::Disc> disc = drives_[drive].drive->disc();
        if (!disc)
            fail(kErrNoCd);
        return disc;
    }

    // Checks in order the drive, the disc, the track number and the track type, so the stored code
    // names the first thing that was wrong. Data tracks count in the numbering but are refused
    // with kErrNotAudioTrack.
    const cd::TrackEntry* audioTrack(DWORD drive, DWORD track)
    {
        std::shared_ptr<cd::Disc> disc = discIn(drive);
        if (!disc)
            return nullptr;
        if (track >= disc->tracks().size())
            return fail(kErrCdTrack), nullptr;
        const cd::TrackEntry& entry = disc->tracks()[track];
        if (!entry.audio)
            return fail(kErrNotAudioTrack), nullptr;
        return &entry;
    }

    const std::string programFolder_;
    std::mutex mutex_;
    std::atomic<int> lastError_{kErrOk};
    std::atomic<int> pendingError_{kErrOk};
    std::vector<cd::ListedDrive> drives_;
    std::vector<std::string> descriptions_;
    std::vector<std::string> cdTexts_;
    std::vector<DWORD> wmaRates_;
    std::map<DWORD, DWORD> config_;
    // Declared before player_, which is built with it. Members are destroyed in reverse order, so
    // this outlives the player.
    NotificationThread notifications_;
    std::unique_ptr<Player> player_;
    // Shared with the player, so a stream can outlive its entry here while someone still holds it.
    std::map<HSTREAM, std::shared_ptr<Stream>> streams_;
    std::map<HWMENCODE, std::unique_ptr<wma::WmaEncoder>> wmaEncoders_;
    DWORD nextHandle_ = 0x10000;
    HSYNC nextSync_ = 1;
};

// The folder beside the program comes first. The one in the user's home is added only when HOME is
// set and not empty.
std::vector<std::string> defaultVirtualFolders(const std::string& programFolder)
{
    std::vector<std::string> folders{programFolder + "/Virtual Drives"};
    if (const char* home = std::getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/.local/share/Tamberlyn/Virtual Drives");
    return folders;
}

} // namespace

// The everyday form: default image folders plus physical drives. The longer form lets a caller
// choose both, for instance to run on images alone.
std::unique_ptr<AudioLibrary> createSystemAudioLibrary(const std::string& programFolder)
{
    return createSystemAudioLibrary(programFolder, defaultVirtualFolders(programFolder), true);
}

std::unique_ptr<AudioLibrary> createSystemAudioLibrary(const std::string& programFolder,
                                                       const std::vector<std::string>& virtualDriveFolders,
                                                       bool physicalDrives)
{
    return std::make_unique<SystemAudioLibrary>(programFolder, virtualDriveFolders, physicalDrives);
}

} // namespace bass
