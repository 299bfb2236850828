#include "platform/audio/detail/AlsaOutput.h"

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <thread>

namespace bass::output {
namespace {

void quietHandler(const char*, int, const char*, int, const char*, ...)
{
}

constexpr unsigned kRate = 44100;

} // namespace

void silenceAlsaDiagnostics()
{
    snd_lib_error_set_handler(quietHandler);
}

bool anySoundCard()
{
    int card = -1;
    return snd_card_next(&card) == 0 && card >= 0;
}

AlsaOutput::OpenResult AlsaOutput::open(std::unique_ptr<AlsaOutput>& out, std::chrono::milliseconds timeout)
{
    silenceAlsaDiagnostics();
    // What the opening thread hands over; shared, because the thread may outlive this call.
    struct Attempt {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        OpenResult result = OpenResult::CannotOpen;
        PcmPtr pcm;
    };
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt] {
        snd_pcm_t* raw = nullptr;
        OpenResult result = OpenResult::Ok;
        PcmPtr pcm;
        const int opened = snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (opened < 0) {
            // Nothing configured answers and there is no card: the machine has no output device.
            // Anything else is a device that is there but cannot be opened (busy, misconfigured).
            const bool missing = opened == -ENOENT || opened == -ENODEV;
            result = missing && !anySoundCard() ? OpenResult::NoDevice : OpenResult::CannotOpen;
        } else {
            pcm.reset(raw);
            // 200 ms of device buffer: room for all the player keeps queued, so writes rarely block.
            if (snd_pcm_nonblock(pcm.get(), 0) < 0
                || snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, kRate, 1,
                                      200000)
                    < 0) {
                result = OpenResult::CannotOpen;
                pcm.reset();
            }
        }
        std::lock_guard lock(attempt->mutex);
        attempt->finished = true;
        attempt->result = result;
        if (!attempt->abandoned)
            attempt->pcm = std::move(pcm); // else closed here, on this thread, as it goes
        attempt->done.notify_all();
    }).detach();

    std::unique_lock lock(attempt->mutex);
    if (!attempt->done.wait_for(lock, timeout, [&] { return attempt->finished; })) {
        attempt->abandoned = true;
        return OpenResult::CannotOpen;
    }
    if (attempt->result != OpenResult::Ok)
        return attempt->result;
    out.reset(new AlsaOutput);
    out->pcm_ = std::move(attempt->pcm);
    return OpenResult::Ok;
}

bool AlsaOutput::write(const std::int16_t* frames, std::size_t count)
{
    while (count > 0) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm_.get(), frames, count);
        if (n < 0) {
            if (snd_pcm_recover(pcm_.get(), int(n), 1) < 0)
                return false;
            continue;
        }
        frames += std::size_t(n) * 2;
        count -= std::size_t(n);
    }
    return true;
}

void AlsaOutput::discard()
{
    snd_pcm_drop(pcm_.get());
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
        return int(std::lround(100.0 * double(value - low) / double(high - low)));
    }
    return -1;
}

} // namespace bass::output
