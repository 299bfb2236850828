#include "platform/audio/detail/CueImage.h"

#include "platform/audio/detail/CdTextBlock.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace bass::cd {
namespace {

constexpr std::size_t kSector = 2352;

bool sameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string findNoCase(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return path.string();
    const std::string wanted = path.filename().string();
    if (wanted.empty())
        return {};
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error))
        if (sameNoCase(entry.path().filename().string(), wanted))
            return entry.path().string();
    return {};
}

bool readSheet(const std::string& path, std::string& bytes, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    bytes.resize(kMaxCueSheetBytes + 1);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

std::string msf(std::uint32_t sectors)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / (75 * 60), (sectors / 75) % 60, sectors % 75);
    return text;
}

// The raw regions of file `file`: where a track of another sector size starts in it.
std::vector<RawRegion> regionsOf(const CueSheet& sheet, std::size_t file)
{
    std::vector<RawRegion> regions;
    for (const CueTrack& track : sheet.tracks) {
        for (const CueIndex& index : track.indexes) {
            if (index.file != file)
                continue;
            if (regions.empty())
                regions.push_back({0, track.fileSectorBytes});
            else if (regions.back().sectorBytes != track.fileSectorBytes)
                regions.push_back({index.frame, track.fileSectorBytes});
            break;
        }
    }
    return regions;
}

} // namespace

std::string resolveCueFile(const std::string& folder, const std::string& name)
{
    const std::filesystem::path base(folder);
    if (std::string found = findNoCase(base / name); !found.empty())
        return found;
    std::string last = name;
    if (const std::size_t slash = last.find_last_of("/\\"); slash != std::string::npos)
        last = last.substr(slash + 1);
    if (last.empty() || last == name)
        return {};
    return findNoCase(base / last);
}

std::shared_ptr<CueImage> CueImage::open(const std::string& sheetPath, std::string& why)
{
    std::string bytes;
    if (!readSheet(sheetPath, bytes, why))
        return nullptr;
    const std::optional<CueSheet> sheet = parseCueSheet(bytes, why);
    if (!sheet)
        return nullptr;
    const std::string folder = std::filesystem::absolute(sheetPath).parent_path().string();
    std::shared_ptr<CueImage> image(new CueImage);
    for (std::size_t f = 0; f < sheet->files.size(); ++f) {
        const CueFile& named = sheet->files[f];
        const std::string path = resolveCueFile(folder, named.name);
        if (path.empty()) {
            why = "\"" + named.name + "\" is missing";
            return nullptr;
        }
        std::string problem;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            // A pipe or a device would be opened and waited on for ever: look, do not open.
            why = "\"" + named.name + "\" is not a regular file";
            return nullptr;
        }
        std::unique_ptr<ImageFile> file = named.type == CueFileType::Audio
            ? openAudioImageFile(path, problem)
            : openRawImageFile(path, named.type == CueFileType::Motorola, regionsOf(*sheet, f), problem);
        if (!file) {
            why = "\"" + named.name + "\" " + problem;
            return nullptr;
        }
        image->files_.push_back(std::move(file));
        image->fileNames_.push_back(named.name);
    }
    if (!image->layOut(*sheet, why))
        return nullptr;
    std::vector<CdTextEntry> texts;
    for (std::size_t n = 0; n <= sheet->tracks.size(); ++n) {
        const CueTexts& fields = n == 0 ? sheet->texts : sheet->tracks[n - 1].texts;
        for (std::size_t k = 0; k < kCueTextFields.size(); ++k)
            if (!fields[k].empty())
                texts.push_back({kCueTextFields[k], int(n), fields[k]});
    }
    image->cdText_ = formatCdTextBlock(texts);
    return image;
}

bool CueImage::layOut(const CueSheet& sheet, std::string& why)
{
    // Silence the sheet asks for, by file and position in it: POSTGAP at the end of its track,
    // PREGAP before its INDEX 01. Both come before the file's sectors at that position.
    std::vector<std::multimap<std::uint64_t, std::uint32_t>> silence(files_.size());
    for (std::size_t t = 0; t < sheet.tracks.size(); ++t) {
        const CueTrack& track = sheet.tracks[t];
        const auto one =
            std::find_if(track.indexes.begin(), track.indexes.end(), [](const CueIndex& i) { return i.number == 1; });
        if (track.pregap > 0)
            silence[one->file].emplace(one->frame, track.pregap);
        if (track.postgap > 0) {
            if (t + 1 < sheet.tracks.size()) {
                const CueIndex& next = sheet.tracks[t + 1].indexes.front();
                silence[next.file].emplace(next.frame, track.postgap);
            } else {
                silence.back().emplace(files_.back()->sectors(), track.postgap);
            }
        }
    }
    // The disc: each file in full, in order, with the silence placed into it.
    std::uint64_t lsn = 0;
    std::vector<std::uint64_t> fileStart(files_.size());
    for (std::size_t f = 0; f < files_.size(); ++f) {
        fileStart[f] = lsn;
        std::uint64_t at = 0;
        const std::uint64_t size = files_[f]->sectors();
        auto addFile = [&](std::uint64_t to) {
            if (to > at)
                segments_.push_back({lsn_t(lsn), std::uint32_t(to - at), int(f), at});
            lsn += to - at;
            at = to;
        };
        for (const auto& [frame, sectors] : silence[f]) {
            if (frame > size) {
                why = "a gap lies beyond the end of \"" + fileNames_[f] + "\"";
                return false;
            }
            addFile(frame);
            segments_.push_back({lsn_t(lsn), sectors, -1, 0});
            lsn += sectors;
        }
        addFile(size);
        if (lsn > kMaxDiscSectors) {
            why = "the disc would be longer than a CD can be (99 minutes)";
            return false;
        }
    }
    discSectors_ = std::uint32_t(lsn);
    // Where a position in a file lies on the disc: silence placed at or before it comes first.
    auto lsnOf = [&](const CueIndex& index) {
        std::uint64_t at = fileStart[index.file] + index.frame;
        for (const auto& [frame, sectors] : silence[index.file])
            if (frame <= index.frame)
                at += sectors;
        return at;
    };
    for (const CueTrack& track : sheet.tracks) {
        const auto beyond = std::find_if(track.indexes.begin(), track.indexes.end(), [&](const CueIndex& index) {
            return index.frame >= files_[index.file]->sectors();
        });
        if (beyond != track.indexes.end()) {
            if (tracks_.empty()) {
                why = "INDEX " + std::to_string(beyond->number) + " of TRACK " + std::to_string(track.number)
                    + " lies beyond the end of \"" + fileNames_[beyond->file] + "\"";
                return false;
            }
            // The file was cut short: the tracks it holds whole stay; the one it cuts and those
            // after it are left off, and the disc ends where the cut one began.
            discSectors_ = std::uint32_t(tracks_.back().start);
            tracks_.pop_back();
            break;
        }
        const auto one =
            std::find_if(track.indexes.begin(), track.indexes.end(), [](const CueIndex& i) { return i.number == 1; });
        const auto start = lsn_t(lsnOf(*one));
        if (!tracks_.empty() && start <= tracks_.back().start) {
            why = "TRACK " + std::to_string(track.number) + " starts where the track before it starts";
            return false;
        }
        tracks_.push_back({start, 0, track.audio, track.mode2});
    }
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        const lsn_t end = t + 1 < tracks_.size() ? tracks_[t + 1].start : lsn_t(discSectors_);
        tracks_[t].sectors = std::uint32_t(end - tracks_[t].start);
    }
    return true;
}

std::string CueImage::normalisedSheet(const std::string& dataFile) const
{
    std::ostringstream sheet;
    sheet << "FILE \"" << dataFile << "\" BINARY\n";
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        const ImageTrack& track = tracks_[t];
        sheet << "  TRACK " << (t + 1 < 10 ? "0" : "") << t + 1
              << (track.audio       ? " AUDIO"
                      : track.mode2 ? " MODE2/2352"
                                    : " MODE1/2352")
              << "\n";
        sheet << "    INDEX 01 " << msf(std::uint32_t(track.start)) << "\n";
    }
    return sheet.str();
}

long CueImage::readSectors(void* buffer, lsn_t first, long count)
{
    if (first < 0 || count <= 0 || std::uint64_t(first) >= discSectors_)
        return -1;
    // libcdio-paranoia reads into no buffer to move the drive's head (and time it): nothing to copy.
    if (!buffer)
        return long(std::min<std::uint64_t>(std::uint64_t(count), discSectors_ - std::uint64_t(first)));
    auto* out = static_cast<unsigned char*>(buffer);
    long done = 0;
    while (done < count && std::uint64_t(first) + std::uint64_t(done) < discSectors_) {
        const lsn_t sector = first + lsn_t(done);
        const auto after = std::upper_bound(segments_.begin(), segments_.end(), sector,
                                            [](lsn_t s, const Segment& segment) { return s < segment.first; });
        const Segment& segment = *(after - 1);
        const long run = std::min<long>(count - done, long(segment.first + lsn_t(segment.sectors) - sector));
        unsigned char* to = out + std::size_t(done) * kSector;
        if (segment.file < 0) {
            std::memset(to, 0, std::size_t(run) * kSector);
            done += run;
            continue;
        }
        const long got = files_[std::size_t(segment.file)]->read(
            to, segment.fileSector + std::uint64_t(sector - segment.first), run);
        if (got <= 0)
            break;
        done += got;
        if (got < run)
            break;
    }
    return done > 0 ? done : -1;
}

} // namespace bass::cd
