// Converter: one disc track through a command-line encoder (lame or oggenc), which is fed the
// track's PCM on its standard input and writes the file itself. A failure is logged to Errors.log.
#include "app/frmMain.h"
#include "platform/audio/modBass.h"
#include "rip/EncoderCommand.h"
#include "rip/ErrorLog.h"

#include <QCoreApplication>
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
    int code() const { return code_; }

private:
    int code_ = 0;
};

} // namespace

rip::TrackResult frmMain::Converter(const QString& origfile, const QString& toencoder, const QString& bitrate,
                                    const QString& outfile, bool /*iscd*/)
{
    bass::BASS_ChannelStop(PlaybackChannel);
    bass::BASS_StreamFree(PlaybackChannel);
    bass::BASS_Free();
    bass::BASS_Init(1, 44100, 0, this, nullptr);
    bass::BASS_SetConfig(bass::kConfigOption9, 0);

    FirstFailure failure;
    PlaybackChannel = bass::BASS_CD_StreamCreate(bass::DWORD(DriveIndex), bass::DWORD(origfile.toInt()),
                                                 bass::kStreamDecodeAutoFree);
    failure.note(PlaybackChannel == 0);
    const bass::EncoderCommand command = rip::composeEncoderCommand(toencoder, bitrate, outfile);
    if (PlaybackChannel != 0)
        failure.note(bass::BASS_Encode_Start(PlaybackChannel, command, 0) == 0);

    std::vector<char> buffer(kChunkBytes);
    bool cancelled = false;
    while (bass::BASS_ChannelIsActive(PlaybackChannel) != bass::kActiveStopped) {
        // Reading the stream is what feeds the encoder.
        if (bass::BASS_ChannelGetData(PlaybackChannel, buffer.data(), kChunkBytes) < 0) {
            failure.note(true);
            break;
        }
        QCoreApplication::processEvents();
        if (CancelRequested) {
            cancelled = true;
            break;
        }
    }

    if (PlaybackChannel != 0 && failure.code() == 0)
        failure.note(bass::BASS_Encode_Stop(PlaybackChannel) == 0);
    else if (PlaybackChannel != 0)
        bass::BASS_Encode_Stop(PlaybackChannel);
    bass::BASS_StreamFree(PlaybackChannel);
    bass::BASS_Free();
    CancelRequested = false;

    if (failure.code() == 0)
        return {!cancelled, {}};
    return {false, rip::appendErrorLog(programFolder(), failure.code(), origfile)};
}
