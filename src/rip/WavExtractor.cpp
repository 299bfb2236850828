// ExtractAudioTrackToWav: one disc track into an uncompressed PCM WAVE file, read in 20,000-byte
// chunks behind a 44-byte header whose sizes are filled in at the end.
#include "app/frmMain.h"
#include "errors/ErrorMessages.h"
#include "platform/dialogs/MessageBox.h"
#include "rip/ExtractionGuards.h"
#include "rip/FileErrors.h"
#include "rip/RipNaming.h"
#include "rip/WavHeader.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr bass::DWORD kChunkBytes = 20000;
const QString kRoutine = QStringLiteral("ExtractAudioTrack");

// Writes the two size fields for `dataBytes` of PCM. Failures are ignored: the file keeps what it has.
void patchSizes(QFile& file, std::uint32_t dataBytes)
{
    if (file.seek(rip::kRiffSizeOffset))
        file.write(rip::littleEndian32(dataBytes + 36));
    if (file.seek(rip::kDataSizeOffset))
        file.write(rip::littleEndian32(dataBytes));
}

} // namespace

rip::TrackResult frmMain::ExtractAudioTrackToWav(int lTrack)
{
    rip::DoorLock door(DriveIndex);
    PlaybackChannel = bass::BASS_CD_StreamCreate(bass::DWORD(DriveIndex), bass::DWORD(lTrack), bass::kStreamDecodeAutoFree);
    if (PlaybackChannel == 0) {
        platform::showMessageBox({QStringLiteral("Unable to Create CD Stream!"), platform::kApplicationTitle,
                                  platform::MessageIcon::None, platform::MessageButtons::Ok});
        return {};
    }
    rip::StreamHold stream(PlaybackChannel);
    rip::WindowDisabled disabled(this);

    bass::ChannelInfo info{};
    bass::BASS_ChannelGetInfo(PlaybackChannel, &info);
    bass::DWORD frequency = 0;
    bass::BASS_ChannelGetAttributes(PlaybackChannel, &frequency, nullptr, nullptr);
    rip::WavFormat format;
    format.channels = std::uint16_t(std::min<bass::DWORD>(info.channels, 2));
    format.bitsPerSample = (info.flags & bass::kChannelInfo8Bits) ? 8 : 16;
    format.sampleRate = frequency;

    QFile file(rip::TrackFileStem(generalOptions.txtExtractPath->text(), lTrack + 1) + QStringLiteral(".WAV"));
    const auto fail = [&](const rip::RoutineError& error) {
        errors::ShowRoutineError(errors::kMainModuleName, kRoutine, error.number, error.description);
        return rip::TrackResult{};
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(rip::fileError(file));
    for (const QByteArray& piece : {rip::wavHeaderRiff(0), rip::wavHeaderFormat(format), rip::wavHeaderData(0)}) {
        if (file.write(piece) != piece.size())
            return fail(rip::fileError(file));
    }

    std::vector<char> buffer(kChunkBytes);
    std::uint32_t position = 0;
    std::uint32_t written = 0;
    bool cancelled = false;
    std::optional<rip::RoutineError> failure;
    while (bass::BASS_ChannelIsActive(PlaybackChannel) != bass::kActiveStopped) {
        const int delivered = bass::BASS_ChannelGetData(PlaybackChannel, buffer.data(), kChunkBytes);
        if (delivered <= 0) {
            failure = rip::libraryReadError();
            break;
        }
        if (file.write(buffer.data(), delivered) != delivered) {
            failure = rip::fileError(file);
            break;
        }
        written += std::uint32_t(delivered);
        position = std::uint32_t(bass::BASS_ChannelGetPosition(PlaybackChannel));
        QCoreApplication::processEvents();
        if (CancelRequested) {
            cancelled = true;
            break;
        }
    }
    stream.release();

    if (failure) {
        // A failed track stays a valid, shorter file of what reached it (a write may land in part).
        patchSizes(file, std::uint32_t(std::max<qint64>(written, file.size() - rip::kWavHeaderSize)));
        return fail(*failure);
    }
    patchSizes(file, position);
    CancelRequested = false;
    return {!cancelled, {}};
}
