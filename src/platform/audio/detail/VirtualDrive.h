#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// A drive whose tray holds one disc image. Opening the door takes the disc out (every stream
// reading it fails from then on), closing puts it back, and a locked door does not open. With a
// side file beside the image it reads like a physical drive (see SimulatedDrive.h).

#include "platform/audio/detail/Drive.h"
#include "platform/audio/detail/SimulatedDrive.h"

#include <cstdint>
#include <optional>

namespace bass::cd {

class VirtualDrive final : public Drive {
public:
    explicit VirtualDrive(std::string imagePath);
    std::string description() const override;
    bool info(CdDriveInfo& info) override;
    int door(DWORD action) override;
    bool doorIsOpen() override { return open_; }
    bool doorIsLocked() override { return locked_; }
    std::shared_ptr<Disc> disc() override;

    const std::string& imagePath() const { return imagePath_; }

private:
    std::string imagePath_;
    bool open_ = false;
    bool locked_ = false;
    std::shared_ptr<Disc> disc_;
    std::shared_ptr<SimulatedDrive> simulation_; // null for a plain image
    // The image file as it was when it last failed to open: asked every 50 ms by the status poll,
    // a broken image is opened again only once its file has changed.
    struct FileStamp {
        std::uintmax_t inode = 0, size = 0;
        std::int64_t modified = 0; // nanoseconds
        std::int64_t folderModified = 0; // nanoseconds
        bool operator==(const FileStamp&) const = default;
    };
    std::optional<FileStamp> failedStamp_;
};

} // namespace bass::cd
