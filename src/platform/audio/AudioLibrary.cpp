#include "platform/audio/AudioLibrary.h"

#include "platform/audio/OfflineAudioLibrary.h"

namespace bass {
namespace {

OfflineAudioLibrary& offlineLibrary()
{
    static OfflineAudioLibrary library;
    return library;
}

AudioLibrary* installed = nullptr;

} // namespace

AudioLibrary& currentAudioLibrary()
{
    return installed ? *installed : offlineLibrary();
}

AudioLibrary* installAudioLibrary(AudioLibrary* library)
{
    AudioLibrary* previous = installed;
    installed = library;
    return previous;
}

} // namespace bass
