/*
 * Plays 16-bit stereo PCM through ALSA's "default" device and reads that device's mixer level.
 * open() hands out an object only once the device has accepted the format; write() then feeds it,
 * and discard() drops what is still queued and leaves the device ready for more. mixerVolume()
 * opens a mixer of its own and doesn't touch the playback handle.
 */
#include "platform/audio/AlsaOutput.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>

namespace bass::output {
namespace {

void quietHandler(const char*, int, const char*, int, const char*, ...) {}

constexpr unsigned kRate = 44100;

} // namespace

void silenceAlsaDiagnostics()
{
    snd_lib_error_set_handler(quietHandler);
}

bool anySoundCard()
{
    // The search starts at -1, which is also what is left when there is no card, so success alone
    // does not prove that one exists.
    int card = -1;
    return snd_card_next(&card) == 0 && card >= 0;
}

AlsaOutput::OpenResult AlsaOutput::open(std::unique_ptr<AlsaOutput>& out)
{
    silenceAlsaDiagnostics();
    snd_pcm_t* raw = nullptr;
    if (const int result = snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, 0); result < 0) {
        // Nothing configured answers and there is no card: the machine has no output device.
        // Anything else is a device that is there but cannot be opened (busy, misconfigured).
        const bool missing = result == -ENOENT || result == -ENODEV;
        return missing && !anySoundCard() ? OpenResult::NoDevice : OpenResult::CannotOpen;
    }
    PcmPtr pcm(raw);
    // 200 ms of device buffer: room for all the player keeps queued, so writes rarely block.
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, kRate, 1, 200000) < 0)
        return OpenResult::CannotOpen;
    // Reached only after the format is set, so a failed open leaves `out` as it was.
    out.reset(new AlsaOutput);
    out->pcm_ = std::move(pcm);
    return OpenResult::Ok;
}

bool AlsaOutput::write(const std::int16_t* frames, std::size_t count)
{
    while (count > 0) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm_.get(), frames, count);
        if (n < 0) {
            // Recovery covers an underrun, a suspend and an interrupted call; the same frames are
            // then offered again, as nothing was taken.
            if (snd_pcm_recover(pcm_.get(), int(n), 1) < 0)
                return false;
            continue;
        }
        // A frame is two samples: 441 frames written move the pointer by 882.
        frames += std::size_t(n) * 2;
        count -= std::size_t(n);
    }
    return true;
}

void AlsaOutput::discard()
{
    snd_pcm_drop(pcm_.get());
    // A dropped stream accepts no writes until it is prepared again.
    snd_pcm_prepare(pcm_.get());
}

int AlsaOutput::mixerVolume()
{
    silenceAlsaDiagnostics();
    snd_mixer_t* raw = nullptr;
    if (snd_mixer_open(&raw, 0) < 0)
        return -1;
    MixerPtr mixer(raw);
    if (snd_mixer_attach(mixer.get(), "default") < 0 || snd_mixer_selem_register(mixer.get(), nullptr, nullptr) < 0
        || snd_mixer_load(mixer.get()) < 0)
        return -1;
    for (const char* name : {"Master", "PCM"}) {
        snd_mixer_selem_id_t* id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, name);
        snd_mixer_elem_t* element = snd_mixer_find_selem(mixer.get(), id);
        if (!element || !snd_mixer_selem_has_playback_volume(element))
            continue;
        long low = 0, high = 0, value = 0;
        snd_mixer_selem_get_playback_volume_range(element, &low, &high);
        if (high <= low || snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
            continue;
        // Scales the control's own range to 0..100: 65 in a range of 0..87 gives 75.
        return int(std::lround(100.0 * double(value - low) / double(high - low)));
    }
    return -1;
}

} // namespace bass::output
