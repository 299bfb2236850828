// ExtractAudioTrackToFlac: one disc track into a FLAC file, encoded in this process by libFLAC from
// the same decoding stream and in the same 20,000-byte blocks as the WAV extractor. Stop finishes
// the file with what was read, as a valid, shorter FLAC file whose STREAMINFO gives its true length
// and MD5 (as Stop leaves the other formats' files). A failed track leaves no file: a FLAC file
// that could not be finished (a full disk, a read error of the disc) would not say it is cut short.
#include "rip/Extractors.h"

#include "errors/ErrorMessages.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/flac/FlacEncoder.h"
#include "rip/CancelDuringReads.h"
#include "rip/FileErrors.h"
#include "rip/Owners.h"
#include "rip/RipNaming.h"
#include "rip/WindowDisabled.h"

#include <QCoreApplication>
#include <optional>
#include <vector>

namespace {

constexpr bass::DWORD kChunkBytes = 20000;
constexpr bass::QWORD kBytesPerSample = 4; // 16-bit stereo
const QString kRoutine = QStringLiteral("ExtractAudioTrack");

// What the routine-error box names for a failure of the encoder or its file.
rip::RoutineError encoderError(const platform::FlacEncoder& encoder, const QString& path)
{
    if (encoder.systemError() != 0)
        return rip::fileError(encoder.systemError(), path);
    return {51, encoder.error()}; // libFLAC itself: "Internal error" with its reason
}

} // namespace

namespace rip {

TrackResult Extractors::ExtractAudioTrackToFlac(int lTrack, const RipPlan& plan)
{
    const DoorLock door = lockDoor(state_.DriveIndex);
    if (!openDecodingStream(lTrack))
        return {false, {}, false, kNoStreamText};
    StreamOwner stream(state_.PlaybackChannel);
    const WindowDisabled disabled(&window_);
    const auto fail = [&](const RoutineError& error) {
        errors::ShowRoutineError(errors::kMainModuleName, kRoutine, error.number, error.description);
        return TrackResult{false, {}, false, routineErrorReason(error)};
    };

    const QString path = TrackFileStem(plan.folder, lTrack + 1) + QStringLiteral(".flac");
    const bass::QWORD length = bass::BASS_StreamGetLength(state_.PlaybackChannel);
    const std::uint64_t expectedSamples = length == bass::QWORD(-1) ? 0 : length / kBytesPerSample;
    platform::FlacEncoder encoder; // removes its file unless finished
    if (!encoder.open(path, plan.flacLevel, expectedSamples))
        return fail(encoderError(encoder, path));

    std::vector<char> buffer(kChunkBytes);
    bool cancelled = false;
    std::optional<RoutineError> failure;
    const CancelDuringReads cancelReads(state_);
    while (bass::BASS_ChannelIsActive(state_.PlaybackChannel) != bass::kActiveStopped) {
        const int delivered = bass::BASS_ChannelGetData(state_.PlaybackChannel, buffer.data(), kChunkBytes);
        if (delivered <= 0 && cancelReads.stoppedStream()) {
            cancelled = true;
            break;
        }
        if (delivered <= 0) {
            failure = libraryReadError(state_.PlaybackChannel, state_.DriveIndex, lTrack);
            break;
        }
        if (!encoder.write(buffer.data(), std::size_t(delivered))) {
            failure = encoderError(encoder, path);
            break;
        }
        checksum(buffer, delivered);
        QCoreApplication::processEvents();
        if (state_.CancelRequested) {
            cancelled = true;
            break;
        }
    }
    stream.reset();

    if (!failure && !encoder.finish())
        failure = encoderError(encoder, path);
    if (failure) {
        encoder.discard();
        return fail(*failure);
    }
    state_.CancelRequested = false;
    return {!cancelled, {}, cancelled, {}};
}

} // namespace rip
