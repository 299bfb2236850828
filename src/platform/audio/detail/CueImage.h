#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// A disc described by a cue sheet: its files opened (raw sectors, WAV, FLAC), the disc laid out
// sector by sector (files in order, PREGAP and POSTGAP silence between), its table of contents and
// CD-TEXT block. It is the disc's sector source: readers take every sector from it, while
// libcdio-paranoia reads through a handle on a normalised sheet of the same layout.

#include "platform/audio/detail/CueSheet.h"
#include "platform/audio/detail/ImageFile.h"
#include "platform/audio/detail/SectorSource.h"

#include <memory>
#include <string>
#include <vector>

namespace bass::cd {

// The longest disc a sheet may describe: 99:59:74, the last address a CD can have.
inline constexpr std::uint32_t kMaxDiscSectors = 100 * 60 * 75 - 1;

struct ImageTrack {
    lsn_t start = 0; // INDEX 01
    std::uint32_t sectors = 0; // to the next track's INDEX 01 (its pregap counts here) or the disc's end
    bool audio = true;
    bool mode2 = false;
};

class CueImage final : public SectorSource {
public:
    // Reads the sheet at `sheetPath` and opens the files it names. Null with `why` set (naming the
    // file at fault) when it cannot be.
    static std::shared_ptr<CueImage> open(const std::string& sheetPath, std::string& why);

    const std::vector<ImageTrack>& tracks() const { return tracks_; }
    std::uint32_t discSectors() const { return discSectors_; }
    // The CD-TEXT block of the sheet's texts (disc, then tracks numbered from 1); empty without texts.
    const std::string& cdTextBlock() const { return cdText_; }
    // A sheet libcdio reads with this layout: one BINARY file `dataFile` of discSectors() raw
    // sectors, tracks numbered from 1, each at its INDEX 01.
    std::string normalisedSheet(const std::string& dataFile) const;

    // Raw 2,352-byte sectors by LSN; silence where no file lies. A null `buffer` (paranoia moving
    // the head) copies nothing and succeeds. Any thread.
    long readSectors(void* buffer, lsn_t first, long count) override;

private:
    struct Segment {
        lsn_t first = 0;
        std::uint32_t sectors = 0;
        int file = -1; // -1: silence
        std::uint64_t fileSector = 0;
    };
    CueImage() = default;
    bool layOut(const CueSheet& sheet, std::string& why);

    std::vector<std::unique_ptr<ImageFile>> files_;
    std::vector<std::string> fileNames_;
    std::vector<Segment> segments_;
    std::vector<ImageTrack> tracks_;
    std::uint32_t discSectors_ = 0;
    std::string cdText_;
};

// The file a sheet in `folder` means by `name`: the name as written, then its last part (sheets
// written on Windows name "C:\Music\x.wav"), each also matched without regard to letter case.
// Empty when none exists.
std::string resolveCueFile(const std::string& folder, const std::string& name);

} // namespace bass::cd
