// Encoder operations: the WMA file encoder and command-line encoders fed from a decoding stream.

#include "platform/audio/detail/EncoderProcess.h"
#include "platform/audio/detail/SystemAudioLibraryImpl.h"
#include "platform/audio/detail/WindowsCommandLine.h"
#include "platform/wave/WavHeader.h"

namespace bass {

const DWORD* SystemAudioLibrary::wmaEncodeGetRates(DWORD frequency, DWORD)
{
    std::lock_guard lock(mutex_);
    if (frequency != 44100)
        return fail(kErrFrequency), nullptr;
    if (wmaRates_.empty())
        return fail(kErrNotAvailable), nullptr; // no wmav2 encoder or no ASF muxer in this FFmpeg
    succeed();
    return wmaRates_.data();
}

HWMENCODE SystemAudioLibrary::wmaEncodeOpenFile(DWORD frequency, DWORD flags, DWORD bitrate, const char* file)
{
    std::lock_guard lock(mutex_);
    wmaFileError_ = 0;
    if (frequency != 44100)
        return fail(kErrFrequency);
    if (!file || !*file)
        return fail(kErrIllegalParam);
    wma::WmaEncoder::OpenError error = wma::WmaEncoder::OpenError::None;
    int systemError = 0;
    auto encoder = wma::WmaEncoder::open(file, bitrate, (flags & kWmaTagsFollow) != 0, error, systemError);
    if (!encoder) {
        switch (error) {
        case wma::WmaEncoder::OpenError::Bitrate: return fail(kErrIllegalParam);
        case wma::WmaEncoder::OpenError::File: wmaFileError_ = systemError; return fail(kErrCreate);
        default: return fail(kErrNotAvailable);
        }
    }
    const HWMENCODE handle = nextHandle_++;
    wmaEncoders_[handle] = std::move(encoder);
    return succeed(), handle;
}

BOOL SystemAudioLibrary::wmaEncodeSetTag(HWMENCODE handle, const char* tag, const char* text)
{
    std::lock_guard lock(mutex_);
    wmaFileError_ = 0;
    auto it = wmaEncoders_.find(handle);
    if (it == wmaEncoders_.end())
        return fail(kErrHandle);
    if (!it->second->setTag(tag ? tag : "", text ? text : "")) {
        // The end of the tags writes the file's header.
        if ((wmaFileError_ = it->second->fileError()) != 0)
            return fail(kErrCreate);
        return fail(kErrNotAvailable);
    }
    return succeed();
}

BOOL SystemAudioLibrary::wmaEncodeWrite(HWMENCODE handle, const void* buffer, DWORD length)
{
    std::lock_guard lock(mutex_);
    wmaFileError_ = 0;
    auto it = wmaEncoders_.find(handle);
    if (it == wmaEncoders_.end())
        return fail(kErrHandle);
    if (!buffer && length > 0)
        return fail(kErrIllegalParam);
    if (!it->second->write(buffer, length)) {
        if ((wmaFileError_ = it->second->fileError()) != 0)
            return fail(kErrCreate); // the file took no more: a full disk, most often
        return fail(kErrUnknown);
    }
    return succeed();
}

void SystemAudioLibrary::wmaEncodeClose(HWMENCODE handle)
{
    std::lock_guard lock(mutex_);
    wmaFileError_ = 0;
    auto it = wmaEncoders_.find(handle);
    if (it == wmaEncoders_.end()) {
        fail(kErrHandle);
        return;
    }
    // A file that cannot be completed is removed by the encoder.
    const bool ok = it->second->close();
    wmaFileError_ = it->second->fileError();
    wmaEncoders_.erase(it);
    if (ok)
        succeed();
    else
        fail(wmaFileError_ != 0 ? kErrCreate : kErrUnknown);
}

HENCODE SystemAudioLibrary::encodeStart(HSTREAM handle, const EncoderCommand& command, DWORD)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<Stream> stream = find(handle);
    if (!stream)
        return 0;
    if (!stream->isDecoding())
        return fail(kErrNotAvailable);
    std::string program = command.program;
    std::vector<std::string> arguments = command.arguments;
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
    const auto header = platform::wavHeader({2, 44100, 16}, platform::kUnknownWavSize, platform::kUnknownWavSize);
    process->feed(header.data(), header.size());
    stream->attachEncoder(std::move(process));
    return succeed(), nextHandle_++;
}

BOOL SystemAudioLibrary::encodeFindProgram(const char* program)
{
    // The same lookup as encodeStart's: the program folder first, then the PATH (looked at outside
    // the lock; the folder's name never changes).
    const bool found = program && *program && !resolveEncoderProgram(program, programFolder_).empty();
    std::lock_guard lock(mutex_);
    if (!program || !*program)
        return fail(kErrIllegalParam);
    return found ? succeed() : fail(kErrFileOpen);
}

BOOL SystemAudioLibrary::encodeStop(HSTREAM handle)
{
    std::shared_ptr<EncoderProcess> process;
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard lock(mutex_);
        stream = find(handle);
        if (!stream)
            return 0;
        // Left attached while it finishes, so that stopping the stream meanwhile ends it.
        process = stream->encoder();
        if (!process)
            return fail(kErrHandle);
    }
    WaitHook hook;
    {
        std::lock_guard lock(hooksMutex_);
        hook = waitHook_;
    }
    // The encoder finishes its file: the library's lock is not held while it is waited for, so the
    // wait hook (and the window events it runs) may call any other operation meanwhile.
    const bool finished = process->finish(hook);
    std::lock_guard lock(mutex_);
    stream->detachEncoder();
    if (!finished) {
        // Kept for the next error query even if other calls succeed in between.
        pendingError_ = kErrCreate;
        return fail(kErrCreate);
    }
    return succeed();
}

} // namespace bass
