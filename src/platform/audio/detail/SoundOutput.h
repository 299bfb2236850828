#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// Where the player's mixed sound goes. Called on the player thread only.

#include <cstddef>
#include <cstdint>

namespace bass::output {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Writes interleaved 16-bit stereo frames; may block while the device's buffer is full. False
    // when the device has failed and recovery cannot mend it.
    virtual bool write(const std::int16_t* frames, std::size_t count) = 0;
    // Throws away what has been written but not yet played.
    virtual void discard() = 0;
};

} // namespace bass::output
