// Channel operations: play, pause, stop, positions, attributes, notifications and decoding.

#include "platform/audio/detail/EncoderProcess.h"
#include "platform/audio/detail/SystemAudioLibraryImpl.h"

namespace bass {

namespace {
constexpr double kBytesPerSecond = 176400.0;
}

BOOL SystemAudioLibrary::streamPlay(HSTREAM handle, BOOL, DWORD)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
    if (stream->isDecoding())
        return fail(kErrDecodingChannel);
    if (!player_)
        return fail(kErrNotInitialized);
    if (player_->outputFailed()) {
        // The device stopped working earlier: try it again now that the user asks for sound.
        std::unique_ptr<output::AlsaOutput> out;
        if (const int code = openOutput(out); code != kErrOk)
            return fail(code);
        player_->replaceOutput(std::move(out));
    }
    stream->startPlaying(false);
    player_->add(stream);
    return succeed();
}

BOOL SystemAudioLibrary::channelStop(HSTREAM handle)
{
    std::shared_ptr<EncoderProcess> encoder;
    {
        std::lock_guard lock(mutex_);
        std::shared_ptr<Stream> stream = find(handle);
        if (!stream)
            return 0;
        if (!stream->isDecoding() && player_)
            player_->flushFor(stream.get());
        stream->stop(heard());
        // The encoder of a stream that is freed here goes with it; that of a stream that stays is
        // left attached, so that encodeStop reports its end.
        if (stream->isDecoding())
            encoder = stream->autoFree() ? stream->detachEncoder() : stream->encoder();
        if (stream->autoFree()) {
            release(*stream);
            streams_.erase(handle);
        }
    }
    // Stopping a decoding stream ends its encoder: its input is closed and it completes its file
    // from what it was sent, or is signalled after a grace (EncoderProcess::end, at most about
    // 3.5 s). The library's lock is not held meanwhile and the wait hook keeps the caller's windows
    // alive; a read that is waiting for the encoder to take its input returns.
    if (encoder) {
        WaitHook hook;
        {
            std::lock_guard lock(hooksMutex_);
            hook = waitHook_;
        }
        encoder->end(hook);
    }
    return succeed();
}

BOOL SystemAudioLibrary::channelPause(HSTREAM handle)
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
    player_->flushFor(stream.get());
    stream->pause(heardNow);
    return succeed();
}

BOOL SystemAudioLibrary::channelResume(HSTREAM handle)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
    if (!stream->isPaused())
        return fail(kErrNotPaused);
    stream->resume();
    if (player_)
        player_->poke();
    return succeed();
}

BOOL SystemAudioLibrary::streamFree(HSTREAM handle)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
    if (!stream->isDecoding() && player_)
        player_->flushFor(stream.get());
    release(*stream);
    streams_.erase(handle);
    return succeed();
}

DWORD SystemAudioLibrary::channelIsActive(HSTREAM handle)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return kActiveStopped;
    succeed();
    return stream->activity(heard());
}

QWORD SystemAudioLibrary::streamGetLength(HSTREAM handle)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return QWORD(-1);
    succeed();
    return stream->length();
}

QWORD SystemAudioLibrary::channelGetPosition(HSTREAM handle)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return QWORD(-1);
    succeed();
    return stream->position(heard());
}

BOOL SystemAudioLibrary::channelSetPosition(HSTREAM handle, QWORD bytes)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
    if (bytes > stream->length())
        return fail(kErrPosition);
    if (!stream->isDecoding() && player_)
        player_->flushFor(stream.get());
    stream->setPosition(bytes);
    if (player_)
        player_->poke();
    return succeed();
}

float SystemAudioLibrary::channelBytes2Seconds(HSTREAM handle, QWORD bytes)
{
    std::lock_guard lock(mutex_);
    if (!find(handle))
        return -1.0f;
    succeed();
    return float(double(bytes) / kBytesPerSecond);
}

BOOL SystemAudioLibrary::channelSetAttributes(HSTREAM handle, int frequency, int volume, int pan)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
    if (!validFrequency(frequency))
        return fail(kErrFrequency);
    if (volume < -1 || volume > 100 || pan < -101 || pan > 100)
        return fail(kErrIllegalParam);
    stream->setAttributes(frequency, volume, pan);
    return succeed();
}

BOOL SystemAudioLibrary::channelGetAttributes(HSTREAM handle, DWORD* frequency, DWORD* volume, int* pan)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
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

BOOL SystemAudioLibrary::channelSlideAttributes(HSTREAM handle, int frequency, int volume, int pan, DWORD milliseconds)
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

HSYNC SystemAudioLibrary::channelSetSync(HSTREAM handle, DWORD type, QWORD, SyncProc routine, DWORD user)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
    const DWORD kind = type & kSyncTypeMask;
    if (kind != (kSyncEnd & kSyncTypeMask) && kind != (kSyncSlide & kSyncTypeMask)
        && kind != (kSyncCdError & kSyncTypeMask))
        return fail(kErrIllegalType);
    if (!routine)
        return fail(kErrIllegalParam);
    const HSYNC sync = nextSync_++;
    stream->addSync(sync, type, std::move(routine), user);
    return succeed(), sync;
}

int SystemAudioLibrary::channelGetData(HSTREAM handle, void* buffer, DWORD length)
{
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard lock(mutex_);
        stream = find(handle);
        if (!stream)
            return -1;
        if (!stream->isDecoding())
            return fail(kErrNotAvailable), -1;
        if (!buffer)
            return fail(kErrIllegalParam), -1;
    }
    WaitHook hook;
    {
        std::lock_guard lock(hooksMutex_);
        hook = waitHook_;
    }
    // The read may wait for the drive: the library's lock is not held, so the wait hook (and the
    // window events it runs) may call any other operation meanwhile.
    const long n = stream->decode(buffer, length, hook);
    if (n < 0 && stream->gone())
        return fail(kErrHandle), -1;
    // A disc that has left the drive, or a sector of it that could not be read (the stream's
    // position is where it begins).
    if (n < 0)
        return fail(stream->discRemoved() ? kErrNoCd : kErrCdRead), -1;
    if (n == 0 && length > 0)
        return fail(kErrNotAvailable), -1;
    succeed();
    return int(n);
}

BOOL SystemAudioLibrary::channelGetInfo(HSTREAM handle, ChannelInfo* info)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
    if (!info)
        return fail(kErrIllegalParam);
    info->frequency = 44100;
    info->channels = 2;
    info->flags = stream->flags() & ~kChannelInfo8Bits;
    return succeed();
}

BOOL SystemAudioLibrary::channelGetReadReport(HSTREAM handle, ReadReport* report)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<const cd::ReadCounters> counters;
    if (auto it = streams_.find(handle); it != streams_.end())
        counters = it->second->readCounters();
    for (const auto& [freed, kept] : freedCounters_)
        if (!counters && freed == handle)
            counters = kept;
    if (!counters)
        return fail(kErrHandle);
    if (!report)
        return fail(kErrIllegalParam);
    report->mode = counters->mode;
    report->reReadSectors = counters->reRead.load();
    report->skippedSectors = counters->skipped.load();
    const std::uint64_t unreadable = counters->firstUnreadable.load();
    report->firstUnreadableSector = unreadable == UINT64_MAX ? QWORD(-1) : QWORD(unreadable);
    return succeed();
}

} // namespace bass
