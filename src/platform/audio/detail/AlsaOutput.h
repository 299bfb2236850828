#pragma once
#ifndef TAMBERLYN_AUDIO_ENGINE
#error "the audio library's engine: outside it, use platform/audio/AudioLibrary.h, modBass.h or SystemAudioLibrary.h"
#endif
// The sound output: ALSA's "default" PCM at 44.1 kHz, 16-bit stereo, interleaved.

#include "platform/audio/detail/SoundOutput.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace bass::output {

struct PcmDeleter {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmPtr = std::unique_ptr<snd_pcm_t, PcmDeleter>;

struct MixerDeleter {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerPtr = std::unique_ptr<snd_mixer_t, MixerDeleter>;

// Keeps libasound from printing its own diagnostics on standard error.
void silenceAlsaDiagnostics();

// True when the machine has at least one sound card.
bool anySoundCard();

class AlsaOutput final : public SoundOutput {
public:
    enum class OpenResult { Ok, NoDevice, CannotOpen };
    // Opens "default" without waiting for a device that another program holds (it refuses at
    // once), then switches to blocking writes. Opening runs on a helper thread and is given up
    // after `timeout` (a device that hangs while it opens counts as one that cannot be opened; the
    // helper closes it should it ever finish). NoDevice: no such device and no sound card at all;
    // CannotOpen: a device is configured or present but refuses to open, or hangs.
    static OpenResult open(std::unique_ptr<AlsaOutput>& out,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

    // Writes interleaved frames, recovering from underruns. False when the device failed.
    bool write(const std::int16_t* frames, std::size_t count) override;
    // Throws away what has been written but not yet played.
    void discard() override;
    // The volume of the default card's master control in percent, or -1 without one.
    static int mixerVolume();

private:
    PcmPtr pcm_;
};

} // namespace bass::output
