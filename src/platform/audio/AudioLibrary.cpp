/*
 * Keeps the process-wide audio library slot, which an offline library answers while it is empty.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/Replaceable.h"
#include "platform/audio/OfflineAudioLibrary.h"

namespace bass {
namespace {

platform::Replaceable<AudioLibrary>& slot()
{
    // Declared first because the slot keeps a reference to it.
    static OfflineAudioLibrary offline;
    static platform::Replaceable<AudioLibrary> slot(offline);
    return slot;
}

} // namespace

AudioLibrary& currentAudioLibrary()
{
    return slot().get();
}

AudioLibrary* installAudioLibrary(AudioLibrary* library)
{
    return slot().install(library);
}

} // namespace bass
