// ExtractAudioTrackToWMA: one disc track through the WMA encoder, with the tags of the format panel.
#include "app/frmMain.h"
#include "errors/ErrorMessages.h"
#include "rip/ExtractionGuards.h"
#include "rip/FileErrors.h"
#include "rip/RipNaming.h"

#include <QCoreApplication>
#include <vector>

namespace {

constexpr bass::DWORD kChunkBytes = 20000;

// Closes the WMA encoder when it goes, which completes its file.
class WmaEncoder {
public:
    explicit WmaEncoder(bass::HWMENCODE handle) : handle_(handle) {}
    ~WmaEncoder() { close(); }
    WmaEncoder(const WmaEncoder&) = delete;
    WmaEncoder& operator=(const WmaEncoder&) = delete;

    bass::HWMENCODE handle() const { return handle_; }
    void close()
    {
        if (handle_ != 0)
            bass::BASS_WMA_EncodeClose(handle_);
        handle_ = 0;
    }

private:
    bass::HWMENCODE handle_;
};

} // namespace

rip::TrackResult frmMain::ExtractAudioTrackToWMA(int lTrack, int lngBitrate)
{
    rip::DoorLock door(DriveIndex);
    PlaybackChannel = bass::BASS_CD_StreamCreate(bass::DWORD(DriveIndex), bass::DWORD(lTrack), bass::kStreamDecodeAutoFree);
    if (PlaybackChannel == 0) {
        errors::ShowErrorCode(QStringLiteral("Unable to Create CD Stream!"), bass::BASS_ErrorGetCode());
        return {};
    }
    rip::StreamHold stream(PlaybackChannel);
    rip::WindowDisabled disabled(this);

    const QString path = rip::TrackFileStem(generalOptions.txtExtractPath->text(), lTrack + 1) + QStringLiteral(".WMA");
    WmaEncoder encoder(bass::BASS_WMA_EncodeOpenFile(44100, bass::kWmaTagsFollow, bass::DWORD(lngBitrate),
                                                     path.toUtf8().constData()));
    if (encoder.handle() == 0) {
        errors::ShowErrorCode(QStringLiteral("An error occured while opening output file."), bass::BASS_ErrorGetCode());
        return {};
    }
    if (formatPanel.chkWMAFileTags->isChecked()) {
        for (int index = 0; index < settings::kWmaTagCount; ++index) {
            const QString text = formatPanel.txtWMATags[std::size_t(index)]->text();
            if (!text.isEmpty())
                bass::BASS_WMA_EncodeSetTag(encoder.handle(), WmaTagNames[std::size_t(index)].toUtf8().constData(),
                                            text.toUtf8().constData());
        }
    }
    bass::BASS_WMA_EncodeSetTag(encoder.handle(), "", "");

    std::vector<char> buffer(kChunkBytes);
    bool completed = true;
    while (bass::BASS_ChannelIsActive(PlaybackChannel) != bass::kActiveStopped) {
        const int delivered = bass::BASS_ChannelGetData(PlaybackChannel, buffer.data(), kChunkBytes);
        if (delivered <= 0) {
            const rip::RoutineError error = rip::libraryReadError();
            encoder.close();
            errors::ShowRoutineError(errors::kMainModuleName, QStringLiteral("ExtractAudioTrackToWMA"), error.number,
                                     error.description);
            return {};
        }
        if (!bass::BASS_WMA_EncodeWrite(encoder.handle(), buffer.data(), bass::DWORD(delivered))) {
            errors::ShowErrorCode(QStringLiteral("An error occured while encoding WMA data."), bass::BASS_ErrorGetCode());
            completed = false;
            break;
        }
        QCoreApplication::processEvents();
        if (CancelRequested) {
            completed = false;
            break;
        }
    }
    encoder.close();
    CancelRequested = false;
    return {completed, {}};
}
