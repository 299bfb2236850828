#include "platform/audio/DiscSource.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace bass::cd {
namespace {

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = text[text.size() - suffix.size() + i];
        if (std::tolower(static_cast<unsigned char>(c)) != suffix[i])
            return false;
    }
    return true;
}

// A temporary file that is removed when it goes out of scope.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& contents)
    {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        // libcdio recognises a TOC by its ".toc" ending.
        std::string pattern = (folder / "tamberlyn-XXXXXX.toc").string();
        const int fd = mkstemps(pattern.data(), 4);
        if (fd < 0)
            return;
        path_ = pattern;
        std::size_t written = 0;
        while (written < contents.size()) {
            const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
            if (n <= 0)
                break;
            written += std::size_t(n);
        }
        ::close(fd);
        if (written != contents.size())
            path_.clear();
    }
    ~TemporaryFile()
    {
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

SourceKind sourceKindOf(const std::string& path)
{
    if (endsWithNoCase(path, ".cue"))
        return SourceKind::CueImage;
    if (endsWithNoCase(path, ".toc"))
        return SourceKind::TocImage;
    return SourceKind::Device;
}

std::string absolutizeTocFileNames(const std::string& tocText, const std::string& folder)
{
    static const std::regex fileName(R"(((?:^|\s)(?:FILE|AUDIOFILE|DATAFILE)\s+)\"((?:[^\"\\]|\\.)*)\")");
    std::string out;
    auto begin = std::sregex_iterator(tocText.begin(), tocText.end(), fileName);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        out.append(tocText, last, std::size_t(match.position(0)) - last);
        std::string name = match[2].str();
        if (!name.empty() && name.front() != '/') {
            std::string escaped;
            for (char c : folder) {
                if (c == '"' || c == '\\')
                    escaped += '\\';
                escaped += c;
            }
            name = escaped + "/" + name;
        }
        out += match[1].str() + "\"" + name + "\"";
        last = std::size_t(match.position(0) + match.length(0));
    }
    out.append(tocText, last, std::string::npos);
    return out;
}

CdioPtr openSource(const std::string& path)
{
    switch (sourceKindOf(path)) {
    case SourceKind::CueImage:
        return CdioPtr(cdio_open_cue(path.c_str()));
    case SourceKind::TocImage: {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return nullptr;
        std::ostringstream text;
        text << in.rdbuf();
        const std::string folder = std::filesystem::absolute(path).parent_path().string();
        TemporaryFile copy(absolutizeTocFileNames(text.str(), folder));
        if (copy.path().empty())
            return nullptr;
        return CdioPtr(cdio_open_cdrdao(copy.path().c_str()));
    }
    case SourceKind::Device:
        break;
    }
    return CdioPtr(cdio_open(path.c_str(), DRIVER_DEVICE));
}

} // namespace bass::cd
