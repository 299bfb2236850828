// Chooses the decoder of an audio file a cue sheet names by the file's first bytes, whatever its
// name or the sheet's file type say.

#include "platform/audio/detail/FileDescriptor.h"
#include "platform/audio/detail/ImageFile.h"

#include <cerrno>
#include <cstring>

namespace bass::cd {

std::unique_ptr<ImageFile> openAudioImageFile(const std::string& path, std::string& why)
{
    const FileDescriptor fd = FileDescriptor::openForReading(path);
    if (!fd) {
        why = std::strerror(errno);
        return nullptr;
    }
    unsigned char head[12] = {};
    const std::size_t got = readFully(fd.get(), head, sizeof head, 0);
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return openWaveImageFile(path, why);
    // A FLAC stream, possibly behind an ID3v2 tag that some taggers put in front.
    if ((got >= 4 && std::memcmp(head, "fLaC", 4) == 0) || (got >= 3 && std::memcmp(head, "ID3", 3) == 0))
        return openFlacImageFile(path, why);
    why = "is neither a WAV nor a FLAC file";
    return nullptr;
}

} // namespace bass::cd
