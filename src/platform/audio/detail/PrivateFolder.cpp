#include "platform/audio/detail/PrivateFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace bass::cd {
namespace {

std::vector<std::filesystem::path> candidates()
{
    std::vector<std::filesystem::path> places;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        places.emplace_back(tmp);
    places.emplace_back("/tmp");
    places.emplace_back("/var/tmp");
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        places.emplace_back(runtime);
    if (const char* home = std::getenv("HOME"); home && *home)
        places.emplace_back(std::filesystem::path(home) / ".cache");
    return places;
}

} // namespace

PrivateFolder::PrivateFolder()
{
    for (const std::filesystem::path& place : candidates()) {
        std::error_code error;
        if (!std::filesystem::is_directory(place, error))
            continue;
        std::string pattern = (place / "tamberlyn-disc-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
            return;
        }
    }
}

PrivateFolder::~PrivateFolder()
{
    std::error_code error;
    if (!path_.empty())
        std::filesystem::remove_all(path_, error);
}

} // namespace bass::cd
