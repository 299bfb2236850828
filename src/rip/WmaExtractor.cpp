// ExtractAudioTrackToWMA: one disc track through the WMA encoder, with the tags of the plan. Every
// write of the file is checked, to the close that completes it: a file that cannot be written (a
// full disk) fails the track with the routine-error box naming the system's reason ("Disk full",
// #61) and is removed; Stop still closes a valid, shorter file.
#include "rip/Extractors.h"

#include "errors/ErrorMessages.h"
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
const QString kRoutine = QStringLiteral("ExtractAudioTrackToWMA");
// "occured" (sic): the message's fixed text, which users and their reports rely on.
const QString kEncodingFailed = QStringLiteral("An error occured while encoding WMA data.");

} // namespace

namespace rip {

TrackResult Extractors::ExtractAudioTrackToWMA(int lTrack, const RipPlan& plan)
{
    const DoorLock door = lockDoor(state_.DriveIndex);
    state_.PlaybackChannel =
        bass::BASS_CD_StreamCreate(bass::DWORD(state_.DriveIndex), bass::DWORD(lTrack), bass::kStreamDecodeAutoFree);
    if (state_.PlaybackChannel == 0) {
        const int code = bass::BASS_ErrorGetCode();
        errors::ShowErrorCode(QStringLiteral("Unable to Create CD Stream!"), code);
        return {false, {}, false, rip::errorCodeReason(QStringLiteral("Unable to Create CD Stream!"), code)};
    }
    StreamOwner stream(state_.PlaybackChannel);
    const WindowDisabled disabled(&window_);

    const QString path = rip::TrackFileStem(plan.folder, lTrack + 1) + QStringLiteral(".WMA");
    WmaEncoderOwner encoder(bass::BASS_WMA_EncodeOpenFile(44100, bass::kWmaTagsFollow, bass::DWORD(plan.wmaBitrate),
                                                          path.toUtf8().constData()));
    if (encoder.get() == 0) {
        // "occured" (sic): the message's fixed text, which users and their reports rely on.
        const int code = bass::BASS_ErrorGetCode();
        errors::ShowErrorCode(QStringLiteral("An error occured while opening output file."), code);
        return {false,
                {},
                false,
                rip::errorCodeReason(QStringLiteral("An error occured while opening output file."), code)};
    }
    if (plan.writeWmaTags) {
        for (std::size_t index = 0; index < plan.wmaTagTexts.size(); ++index) {
            const QString& text = plan.wmaTagTexts[index];
            if (!text.isEmpty())
                bass::BASS_WMA_EncodeSetTag(encoder.get(), plan.wmaTagNames[index].toUtf8().constData(),
                                            text.toUtf8().constData());
        }
    }
    bass::BASS_WMA_EncodeSetTag(encoder.get(), "", "");

    std::vector<char> buffer(kChunkBytes);
    bool completed = true;
    QString reason; // why an encoding that did not complete failed; empty when Stop cut it short
    std::optional<RoutineError> fileFailure; // the file could not be written (a full disk)
    // After a refused call: the file's own failure when there was one, else the encoder's.
    const auto fileFailed = [&] {
        if (const int error = bass::BASS_WMA_EncodeGetFileError())
            fileFailure = rip::fileError(error, path);
        return fileFailure.has_value();
    };
    const rip::CancelDuringReads cancelReads(state_);
    while (bass::BASS_ChannelIsActive(state_.PlaybackChannel) != bass::kActiveStopped) {
        const int delivered = bass::BASS_ChannelGetData(state_.PlaybackChannel, buffer.data(), kChunkBytes);
        if (delivered <= 0 && cancelReads.stoppedStream()) {
            completed = false;
            break;
        }
        if (delivered <= 0) {
            const rip::RoutineError error = rip::libraryReadError(state_.PlaybackChannel, state_.DriveIndex, lTrack);
            encoder.reset();
            errors::ShowRoutineError(errors::kMainModuleName, kRoutine, error.number, error.description);
            return {false, {}, false, rip::routineErrorReason(error)};
        }
        if (!bass::BASS_WMA_EncodeWrite(encoder.get(), buffer.data(), bass::DWORD(delivered))) {
            const int code = bass::BASS_ErrorGetCode();
            completed = false;
            if (fileFailed())
                break;
            // "occured" (sic): fixed text, as above.
            errors::ShowErrorCode(kEncodingFailed, code);
            reason = rip::errorCodeReason(kEncodingFailed, code);
            break;
        }
        checksum(buffer, delivered);
        QCoreApplication::processEvents();
        if (state_.CancelRequested) {
            completed = false;
            break;
        }
    }
    // Closing writes the rest and the file's index: checked like every write. A file that cannot be
    // completed is removed by the library.
    encoder.reset();
    if (!fileFailure && reason.isEmpty()) {
        if (const int code = bass::BASS_ErrorGetCode(); code != bass::kErrOk) {
            completed = false;
            if (!fileFailed()) {
                errors::ShowErrorCode(kEncodingFailed, code);
                reason = rip::errorCodeReason(kEncodingFailed, code);
            }
        }
    }
    state_.CancelRequested = false;
    if (fileFailure) {
        errors::ShowRoutineError(errors::kMainModuleName, kRoutine, fileFailure->number, fileFailure->description);
        return {false, {}, false, rip::routineErrorReason(*fileFailure)};
    }
    return {completed, {}, !completed && reason.isEmpty(), reason};
}

} // namespace rip
