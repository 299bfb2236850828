// Converter: one disc track through a command-line encoder (lame or oggenc), which is fed the
// track's PCM on its standard input and writes the file itself. A failure is logged to Errors.log.
//
// The encoder writes a new file under a temporary name beside the track's file; once it has ended
// well the file is decoded (FFmpeg), and only a file that plays for the track's length (within a
// second) is renamed to the track's name and counts. A track cut short by Stop keeps a file that
// decodes cleanly, shorter; anything else a track leaves is removed.
#include "rip/Extractors.h"

#include "errors/ErrorMessages.h"
#include "platform/audio/modBass.h"
#include "platform/media/AudioFileProbe.h"
#include "platform/media/EncoderOutputFile.h"
#include "rip/CancelDuringReads.h"
#include "rip/EncoderCommand.h"
#include "rip/ErrorLog.h"
#include "rip/FileErrors.h"

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <vector>

namespace {

constexpr bass::DWORD kChunkBytes = 262144;
constexpr double kBytesPerSecond = 176400.0;
// How far the decoded length of a finished file may be from the track's.
constexpr double kLengthTolerance = 1.0; // seconds

// The first failure of the conversion wins; later successful calls do not clear it.
class FirstFailure {
public:
    void note(bool failed)
    {
        if (failed && code_ == 0)
            code_ = bass::BASS_ErrorGetCode();
        if (failed && code_ == 0)
            code_ = bass::kErrUnknown;
    }
    void noteCode(int code)
    {
        if (code_ == 0)
            code_ = code;
    }
    int code() const { return code_; }

private:
    int code_ = 0;
};

// Decodes the file on a thread of its own while the windows stay alive (events are pumped every
// 20 ms on this, the user-interface thread).
platform::DecodedAudio decodeWithWindowsAlive(const QString& path)
{
    std::future<platform::DecodedAudio> decoded =
        std::async(std::launch::async, [path] { return platform::decodeAudioFile(path); });
    while (decoded.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return decoded.get();
}

} // namespace

namespace rip {

TrackResult Extractors::Converter(const QString& origfile, const QString& toencoder, const QString& bitrate,
                                  const QString& outfile, bool /*iscd*/)
{
    bass::BASS_ChannelStop(state_.PlaybackChannel);
    bass::BASS_StreamFree(state_.PlaybackChannel);
    bass::BASS_Free();
    bass::BASS_Init(1, 44100, 0, &window_, nullptr);
    bass::BASS_SetConfig(bass::kConfigOption9, 0);

    FirstFailure failure;
    state_.PlaybackChannel = bass::BASS_CD_StreamCreate(bass::DWORD(state_.DriveIndex), bass::DWORD(origfile.toInt()),
                                                        bass::kStreamDecodeAutoFree);
    const bass::HSTREAM stream = state_.PlaybackChannel;
    failure.note(stream == 0);

    // Nothing is opened through the track's name: a link, a FIFO or a folder there fails the track.
    std::optional<platform::EncoderOutputFile> file;
    bass::QWORD trackBytes = 0;
    if (stream != 0) {
        file.emplace(outfile);
        if (file->problem() != platform::EncoderOutputFile::Problem::None) {
            failure.noteCode(bass::kErrCreate);
        } else {
            const bass::EncoderCommand command =
                rip::composeEncoderCommand(toencoder, bitrate, outfile, file->temporaryPath());
            failure.note(bass::BASS_Encode_Start(stream, command, 0) == 0);
            trackBytes = bass::BASS_StreamGetLength(stream);
        }
    }

    // Stop ends the encoder through its stream: its input is closed, it has a moment to complete
    // the file from what it was sent, and only then is it signalled (at most about 3.5 s). That
    // happens while a read waits (for the drive, or for an encoder that does not take its input)
    // or while the encoder finishes, from inside the wait hook; after a block, right away.
    bool cancelled = false;
    QString readError; // where a sector could not be read, for the rip log
    const bool reading = stream != 0 && file->problem() == platform::EncoderOutputFile::Problem::None;
    if (reading) {
        const CancelDuringReads cancelReads(state_); // stops `stream` (state_.PlaybackChannel) on Stop
        std::vector<char> buffer(kChunkBytes);
        while (bass::BASS_ChannelIsActive(stream) != bass::kActiveStopped) {
            // Reading the stream is what feeds the encoder.
            const int delivered = bass::BASS_ChannelGetData(stream, buffer.data(), kChunkBytes);
            if (delivered < 0) {
                failure.note(!cancelReads.stoppedStream());
                if (failure.code() == bass::kErrCdRead)
                    readError = rip::libraryReadError(stream, state_.DriveIndex, origfile.toInt()).description;
                break;
            }
            checksum(buffer, delivered);
            QCoreApplication::processEvents();
            if (state_.CancelRequested) {
                cancelled = true;
                break;
            }
        }
        if (!cancelReads.stoppedStream()) {
            // The encoder's input is closed and it completes its file (a Stop meanwhile ends it).
            const bool ended = bass::BASS_Encode_Stop(stream) != 0;
            failure.note(!ended && !cancelReads.stoppedStream());
        }
        cancelled = cancelled || cancelReads.stoppedStream();
    }
    if (stream != 0)
        bass::BASS_StreamFree(stream);
    bass::BASS_Free();

    TrackResult result;
    if (failure.code() == 0 && cancelled) {
        // Cut short by Stop: what the encoder made of the audio it was sent stays when it plays.
        const platform::DecodedAudio decoded = decodeWithWindowsAlive(file->temporaryPath());
        if (decoded.clean && decoded.frames > 0)
            file->commit();
        result.cancelled = true;
    } else if (failure.code() == 0) {
        // The encoder said it ended well; the file must say so too.
        const platform::DecodedAudio decoded = decodeWithWindowsAlive(file->temporaryPath());
        const double trackSeconds = double(trackBytes) / kBytesPerSecond;
        if (!decoded.clean || std::abs(decoded.seconds() - trackSeconds) > kLengthTolerance || !file->commit())
            failure.noteCode(bass::kErrCreate);
        result.completed = failure.code() == 0;
    }
    if (failure.code() != 0) {
        file.reset(); // removes what the failed track left
        result.errorLog = rip::appendErrorLog(programFolder_, failure.code(), origfile);
        result.reason = rip::errorCodeReason(readError.isEmpty() ? errors::BassErrorText(failure.code()) : readError,
                                             failure.code());
    }
    state_.CancelRequested = false;
    return result;
}

} // namespace rip
