// ExtractAudioTrackToWav: one disc track into an uncompressed PCM WAVE file, read in 20,000-byte
// chunks behind a 44-byte header whose sizes are filled in at the end.
#include "rip/Extractors.h"

#include "errors/ErrorMessages.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/files/OutputFile.h"
#include "rip/CancelDuringReads.h"
#include "rip/FileErrors.h"
#include "rip/Owners.h"
#include "rip/RipNaming.h"
#include "rip/WindowDisabled.h"
#include "shared/WavHeader.h"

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
    const auto write32 = [&file](int offset, std::uint32_t value) {
        const auto bytes = shared::littleEndian32(value);
        if (file.seek(offset))
            file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    };
    write32(shared::kRiffSizeOffset, dataBytes + 36);
    write32(shared::kDataSizeOffset, dataBytes);
}

} // namespace

namespace rip {

TrackResult Extractors::ExtractAudioTrackToWav(int lTrack, const RipPlan& plan)
{
    const DoorLock door = lockDoor(state_.DriveIndex);
    if (!openDecodingStream(lTrack))
        return {false, {}, false, kNoStreamText};
    StreamOwner stream(state_.PlaybackChannel);
    const WindowDisabled disabled(&window_);

    bass::ChannelInfo info{};
    bass::BASS_ChannelGetInfo(state_.PlaybackChannel, &info);
    bass::DWORD frequency = 0;
    bass::BASS_ChannelGetAttributes(state_.PlaybackChannel, &frequency, nullptr, nullptr);
    shared::WavFormat format;
    format.channels = std::uint16_t(std::min<bass::DWORD>(info.channels, 2));
    format.bitsPerSample = (info.flags & bass::kChannelInfo8Bits) ? 8 : 16;
    format.sampleRate = frequency;

    const QString path = rip::TrackFileStem(plan.folder, lTrack + 1) + QStringLiteral(".WAV");
    const auto fail = [&](const rip::RoutineError& error) {
        errors::ShowRoutineError(errors::kMainModuleName, kRoutine, error.number, error.description);
        return rip::TrackResult{false, {}, false, rip::routineErrorReason(error)};
    };
    // Opened without following a link or waiting on a named pipe; only a regular file is written.
    const std::string name = QFile::encodeName(path).toStdString();
    const platform::files::Opened opened = platform::files::openForWriting(name, platform::files::OpenMode::Replace);
    if (!opened.file)
        return fail(rip::fileError(opened.error, path));
    QFile file(path); // writes through the descriptor, which outlives it
    if (!file.open(opened.file.get(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return fail(rip::fileError(file));
    // The header goes out in its three pieces: RIFF, format and data chunk heads.
    const auto header = shared::wavHeader(format, 0, 0);
    const auto* bytes = reinterpret_cast<const char*>(header.data());
    for (const auto& [from, to] : {std::pair{0, 12}, std::pair{12, 36}, std::pair{36, shared::kWavHeaderSize}}) {
        if (rip::writeAll(file, bytes + from, to - from) != to - from) {
            // Not even a header went out: no file is better than one that is not a WAVE file.
            const rip::RoutineError error = rip::fileError(file);
            platform::files::removeIfSame(name, opened.file.get());
            return fail(error);
        }
    }

    std::vector<char> buffer(kChunkBytes);
    std::uint32_t position = 0;
    std::uint32_t written = 0;
    bool cancelled = false;
    std::optional<rip::RoutineError> failure;
    const rip::CancelDuringReads cancelReads(state_);
    while (bass::BASS_ChannelIsActive(state_.PlaybackChannel) != bass::kActiveStopped) {
        const int delivered = bass::BASS_ChannelGetData(state_.PlaybackChannel, buffer.data(), kChunkBytes);
        if (delivered <= 0 && cancelReads.stoppedStream()) {
            cancelled = true;
            break;
        }
        if (delivered <= 0) {
            failure = rip::libraryReadError(state_.PlaybackChannel, state_.DriveIndex, lTrack);
            break;
        }
        if (rip::writeAll(file, buffer.data(), delivered) != delivered) {
            failure = rip::fileError(file);
            break;
        }
        written += std::uint32_t(delivered);
        checksum(buffer, delivered);
        position = std::uint32_t(bass::BASS_ChannelGetPosition(state_.PlaybackChannel));
        QCoreApplication::processEvents();
        if (state_.CancelRequested) {
            cancelled = true;
            break;
        }
    }
    stream.reset();

    if (failure) {
        // A failed track stays a valid, shorter file of what reached it (a write may land in part).
        patchSizes(file, std::uint32_t(std::max<qint64>(written, file.size() - shared::kWavHeaderSize)));
        return fail(*failure);
    }
    patchSizes(file, position);
    state_.CancelRequested = false;
    return {!cancelled, {}, cancelled, {}};
}

} // namespace rip
