// Converter: one disc track through a command-line encoder (lame or oggenc), which is fed the
// track's PCM on its standard input and writes the file itself. A failure is logged to Errors.log.
#include "rip/Extractors.h"

#include "errors/ErrorMessages.h"
#include "platform/audio/modBass.h"
#include "rip/EncoderCommand.h"
#include "rip/ErrorLog.h"
#include "rip/FileErrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

constexpr bass::DWORD kChunkBytes = 262144;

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
    failure.note(state_.PlaybackChannel == 0);
    const bass::EncoderCommand command = rip::composeEncoderCommand(toencoder, bitrate, outfile);
    if (state_.PlaybackChannel != 0)
        failure.note(bass::BASS_Encode_Start(state_.PlaybackChannel, command, 0) == 0);

    // While a read waits (for the drive, or for an encoder that does not take its input) Stop must
    // still work: once it is confirmed, the stream is stopped, which ends the encoder.
    bool stopSent = false;
    bass::SetReadWaitHook([this, &stopSent] {
        QCoreApplication::processEvents();
        if (state_.CancelRequested && !stopSent) {
            stopSent = true;
            bass::BASS_ChannelStop(state_.PlaybackChannel);
        }
    });
    std::vector<char> buffer(kChunkBytes);
    bool cancelled = false;
    QString readError; // where a sector could not be read, for the rip log
    while (bass::BASS_ChannelIsActive(state_.PlaybackChannel) != bass::kActiveStopped) {
        // Reading the stream is what feeds the encoder.
        const int delivered = bass::BASS_ChannelGetData(state_.PlaybackChannel, buffer.data(), kChunkBytes);
        if (delivered < 0) {
            cancelled = stopSent;
            failure.note(!stopSent);
            if (failure.code() == bass::kErrCdRead)
                readError =
                    rip::libraryReadError(state_.PlaybackChannel, state_.DriveIndex, origfile.toInt()).description;
            break;
        }
        checksum(buffer, delivered);
        QCoreApplication::processEvents();
        if (state_.CancelRequested) {
            cancelled = true;
            break;
        }
    }

    bass::SetReadWaitHook([] { QCoreApplication::processEvents(); }); // as the program runs otherwise

    if (stopSent) {
        // Cut short by Stop: the encoder was ended with the stream; nothing to report.
        bass::BASS_Free();
        state_.CancelRequested = false;
        return {false, {}, true, {}};
    }
    if (state_.PlaybackChannel != 0 && failure.code() == 0)
        failure.note(bass::BASS_Encode_Stop(state_.PlaybackChannel) == 0);
    else if (state_.PlaybackChannel != 0)
        bass::BASS_Encode_Stop(state_.PlaybackChannel);
    // An encoder that ended well but wrote nothing failed all the same; an empty file is no track.
    if (state_.PlaybackChannel != 0 && failure.code() == 0 && QFileInfo(outfile).size() <= 0) {
        QFile::remove(outfile);
        failure.noteCode(bass::kErrCreate);
    }
    bass::BASS_StreamFree(state_.PlaybackChannel);
    bass::BASS_Free();
    state_.CancelRequested = false;

    if (failure.code() == 0)
        return {!cancelled, {}, cancelled, {}};
    return {
        false, rip::appendErrorLog(programFolder_, failure.code(), origfile), false,
        rip::errorCodeReason(readError.isEmpty() ? errors::BassErrorText(failure.code()) : readError, failure.code())};
}

} // namespace rip
