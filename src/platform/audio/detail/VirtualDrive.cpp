#include "platform/audio/detail/VirtualDrive.h"

#include <filesystem>
#include <sys/stat.h>

namespace bass::cd {

VirtualDrive::VirtualDrive(std::string imagePath)
    : imagePath_(std::move(imagePath))
    , simulation_(SimulatedDrive::forImage(imagePath_))
{
}

std::string VirtualDrive::description() const
{
    return "Tamberlyn Virtual CD (" + std::filesystem::path(imagePath_).stem().string() + ")";
}

bool VirtualDrive::info(CdDriveInfo& info)
{
    // Reported like a 40x CD-ROM drive with a 2 MB cache that reads CD-TEXT.
    info.flags = kCdCapReadCdR | kCdCapReadCdRw | kCdCapReadCdRwMethod2 | kCdCapMode2Form1 | kCdCapMode2Form2
        | kCdCapMultiSession | kCdCapCdAudio | kCdCapAccurateStream;
    info.canOpen = 1;
    info.canLock = 1;
    info.maxReadSpeed = 40 * 1764 / 10;
    info.cacheSize = 2048;
    info.canReadCdText = 1;
    return true;
}

int VirtualDrive::door(DWORD action)
{
    switch (action) {
    case kDoorOpen:
        if (locked_)
            return kErrNotAvailable;
        open_ = true;
        if (disc_)
            disc_->markRemoved();
        disc_.reset();
        return kErrOk;
    case kDoorClose:
        open_ = false;
        failedStamp_.reset(); // a disc put back is looked at afresh
        return kErrOk;
    case kDoorLock: locked_ = true; return kErrOk;
    case kDoorUnlock: locked_ = false; return kErrOk;
    default: return kErrIllegalParam;
    }
}

std::shared_ptr<Disc> VirtualDrive::disc()
{
    if (open_)
        return nullptr;
    if (!disc_) {
        struct stat info { };
        FileStamp stamp;
        if (::stat(imagePath_.c_str(), &info) == 0)
            stamp = {std::uintmax_t(info.st_ino), std::uintmax_t(info.st_size),
                     std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, 0};
        // A data file put beside the sheet (or taken away) changes the folder.
        if (::stat(std::filesystem::path(imagePath_).parent_path().c_str(), &info) == 0)
            stamp.folderModified = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        if (failedStamp_ && *failedStamp_ == stamp)
            return nullptr;
        disc_ = Disc::open(imagePath_, true);
        failedStamp_.reset();
        if (!disc_)
            failedStamp_ = stamp;
        if (disc_ && simulation_) {
            disc_->setSimulation(simulation_);
            simulation_->discInserted();
        }
    }
    return disc_;
}

} // namespace bass::cd
