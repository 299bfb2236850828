/*
 * Opens a disc through libcdio, choosing the driver by the ending of the path: a cue sheet, a
 * cdrdao TOC, or otherwise a device. An image may first need an adapted copy of its sheet in a
 * temporary folder, so that libcdio finds the data files. That folder is gone again once the open
 * call has returned. A null handle means failure.
 */
#include "platform/audio/DiscSource.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace bass::cd {
namespace {

// `suffix` must be given in lower case, since only the characters of `text` are lowered.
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

// A private temporary folder, removed with everything in it when it goes out of scope.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tamberlyn-disc-XXXXXX").string();
        // mkdtemp writes the final name over the X's; if it fails, path_ stays empty and valid()
        // answers false.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        if (!path_.empty())
            std::filesystem::remove_all(path_, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    bool valid() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An unreadable file and an empty one both give an empty string.
    return in ? text.str() : std::string();
}

bool writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// libcdio reads the data of "<name>.cue" from "<name>.bin" whatever the sheet's FILE line says.
// When the sheet names another file, it is opened through a copy of the sheet beside a link
// named to match (libcdio keeps the data file open, so the copy can go at once).
CdioPtr openCueSheet(const std::string& path)
{
    // Group 1 holds a quoted name, which may contain spaces, and group 2 a bare one.
    static const std::regex fileLine(R"((?:^|\n)\s*FILE\s+(?:\"([^\"]*)\"|(\S+)))", std::regex::icase);
    const std::string text = readText(path);
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), fileLine); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    // Made absolute because a relative link target would be looked up from the temporary folder.
    const std::filesystem::path cue = std::filesystem::absolute(path);
    // With no FILE line, or several, a single link cannot stand for the data, so the sheet is
    // opened as it is.
    if (names.size() != 1)
        return CdioPtr(cdio_open_cue(path.c_str()));
    // An absolute name in the sheet replaces the parent folder here.
    const std::filesystem::path data = cue.parent_path() / names.front();
    std::filesystem::path expected = cue;
    expected.replace_extension(".bin");
    std::error_code error;
    // A missing "expected" file only sets `error` and compares as different, so a sheet "disc.cue"
    // that names an existing "audio.bin" goes on to the linked copy.
    if (data == expected || std::filesystem::equivalent(data, expected, error) || !std::filesystem::exists(data, error))
        return CdioPtr(cdio_open_cue(path.c_str()));
    TemporaryFolder folder;
    if (!folder.valid() || !writeText(folder.path() / "image.cue", text))
        return nullptr;
    std::filesystem::create_symlink(data, folder.path() / "image.bin", error);
    if (error)
        return nullptr;
    return CdioPtr(cdio_open_cue((folder.path() / "image.cue").c_str()));
}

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
    // Group 1 is the keyword with its spacing, group 2 the name with its escapes; a backslashed
    // quote does not end the name.
    static const std::regex fileName(R"(((?:^|\s)(?:FILE|AUDIOFILE|DATAFILE)\s+)\"((?:[^\"\\]|\\.)*)\")");
    std::string out;
    auto begin = std::sregex_iterator(tocText.begin(), tocText.end(), fileName);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        out.append(tocText, last, std::size_t(match.position(0)) - last);
        std::string name = match[2].str();
        // With the folder "/music", "a.wav" becomes "/music/a.wav", while a name starting with a
        // slash stays unchanged.
        if (!name.empty() && name.front() != '/') {
            std::string escaped;
            for (char c : folder) {
                // Only the folder needs escaping, as the name still carries the escapes it had in
                // the TOC.
                if (c == '"' || c == '\\')
                    escaped += '\\';
                escaped += c;
            }
            name = escaped + "/" + name;
        }
        out += match[1].str() + "\"" + name + "\"";
        last = std::size_t(match.position(0) + match.length(0));
    }
    // Adds what follows the last match; without a match this is the whole text.
    out.append(tocText, last, std::string::npos);
    return out;
}

CdioPtr openSource(const std::string& path)
{
    switch (sourceKindOf(path)) {
    case SourceKind::CueImage:
        return openCueSheet(path);
    case SourceKind::TocImage: {
        const std::string text = readText(path);
        if (text.empty())
            return nullptr;
        // libcdio recognises a TOC by its ".toc" ending.
        TemporaryFolder folder;
        const std::filesystem::path copy = folder.path() / "image.toc";
        const std::string base = std::filesystem::absolute(path).parent_path().string();
        // The folder is checked before writing: without one, `copy` is just "image.toc" and would
        // land in the working directory.
        if (!folder.valid() || !writeText(copy, absolutizeTocFileNames(text, base)))
            return nullptr;
        return CdioPtr(cdio_open_cdrdao(copy.c_str()));
    }
    case SourceKind::Device:
        break;
    }
    return CdioPtr(cdio_open(path.c_str(), DRIVER_DEVICE));
}

} // namespace bass::cd
