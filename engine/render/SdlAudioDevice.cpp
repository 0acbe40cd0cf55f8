/*
 * Mixes the playing voices into one mono stream for SDL and picks the audio driver that carries
 * it. Play, Stop and SetVolume edit a shared voice list under the device lock, while SDL's
 * callback, which already holds that lock, reads and advances the same list in MixLocked. Mix runs
 * that code on the caller's thread. The constructor tries drivers until one opens and ends with
 * the dummy one.
 */
#include "engine/render/SdlAudioDevice.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/platform/Log.h"

namespace velmoro {

struct SdlAudioDevice::Impl {
    struct Voice {
        VoiceId id;
        std::shared_ptr<const std::vector<float>> samples;
        double position = 0;   // in clip samples
        double step = 1;       // clip samples per output sample
        float volume = 1;
        bool loop = false;
    };
    SDL_AudioDeviceID device = 0;
    std::vector<Voice> voices;   // guarded by the SDL device lock
    VoiceId nextId = 1;

    static void Callback(void* user, Uint8* stream, int bytes) {
        // SDL holds the device lock around the callback
        static_cast<Impl*>(user)->MixLocked(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
    }

    // The caller must hold the device lock. Voices are added on top of each other, so the buffer
    // is zeroed first; a voice that ends midway leaves the rest of its share silent.
    void MixLocked(float* out, int frames) {
        std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
        for (auto& v : voices) {
            const std::vector<float>& s = *v.samples;
            const double length = static_cast<double>(s.size());
            for (int i = 0; i < frames; ++i) {
                if (v.position >= length) {
                    if (!v.loop) break;
                    // Subtracting the length instead of resetting to 0 keeps the fraction: with
                    // 100 samples, position 100.5 continues at 0.5, so the loop keeps its timing.
                    v.position -= length;
                }
                out[i] += s[static_cast<size_t>(v.position)] * v.volume;
                v.position += v.step;
            }
        }
        // Finished voices go only after the loop above, which is still walking the vector. Looping
        // ones stay until Stop.
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.samples->size()); }),
                     voices.end());
        // Limits the sum, not the single voices: two at 0.8 make 1.6, which becomes 1.
        for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    // Holds the device lock for a scope. With device 0 nothing was opened, so no callback runs and
    // there is nothing to lock.
    struct Lock {
        SDL_AudioDeviceID d;
        explicit Lock(SDL_AudioDeviceID device) : d(device) {
            if (d) SDL_LockAudioDevice(d);
        }
        ~Lock() {
            if (d) SDL_UnlockAudioDevice(d);
        }
    };
};

namespace {

// With the error code passed, a missing /dev/snd yields an empty range instead of an exception, so
// the answer is false.
bool HasSoundCard() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

// Override priority makes the hint win even over an SDL_AUDIODRIVER variable that is already set.
void ChooseDriver(const char* name) { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, SDL_HINT_OVERRIDE); }

} // namespace

// The machine's state comes in as arguments, so the choice depends on nothing else. For
// pulseaudio, alsa, dsp, dummy with neither card nor dsp, only pulseaudio is left.
std::vector<std::string> QuietAudioDrivers(const std::vector<std::string>& sdlOrder, bool soundCard, bool dsp) {
    std::vector<std::string> out;
    for (const std::string& name : sdlOrder) {
        if (name == "dummy" || name == "disk") continue;   // not outputs
        // Without a card these print ALSA's "cannot find card" errors (sndio falls back on ALSA)
        if ((name == "alsa" || name == "sndio") && !soundCard) continue;
        if (name == "dsp" && !dsp) continue;
        out.push_back(name);
    }
    return out;
}

SdlAudioDevice::SdlAudioDevice(bool playing) : impl_(std::make_unique<Impl>()) {
    auto open = [this]() -> SDL_AudioDeviceID {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        SDL_AudioSpec want{}, have{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = Impl::Callback;
        want.userdata = impl_.get();
        // The final 0 allows no changes to the format: SDL converts for the hardware, so the
        // callback gets mono float at kSampleRate and `have` needs no reading.
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        // SDL picks its driver when the subsystem starts, so it is shut down again to let the next
        // attempt use another one.
        if (!device) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return device;
    };
    const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
    if (chosen && *chosen) {
        // The driver the user named, and only that one
        impl_->device = open();
    } else {
        // SDL's own search would go on to ALSA, which on a machine without a card writes a page
        // of errors to stderr: try, in SDL's order, only the drivers that fail quietly
        std::vector<std::string> order;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) order.emplace_back(SDL_GetAudioDriver(i));
        for (const std::string& name : QuietAudioDrivers(order, HasSoundCard(), std::filesystem::exists("/dev/dsp"))) {
            ChooseDriver(name.c_str());
            impl_->device = open();
            if (impl_->device) break;
        }
    }
    // A driver named by the user that fails to open ends up here too.
    if (!impl_->device) {
        Log::Info("audio: no sound output found; playing silently (dummy driver)");
        ChooseDriver("dummy");
        impl_->device = open();
    }
    // The hint was needed only while opening; later audio starts in this process follow the
    // environment again.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!impl_->device) {
        Log::Error(std::string("audio: cannot open even the dummy driver: ") + SDL_GetError());
        return;
    }
    // SDL opens a device paused; 0 starts the callback.
    if (playing) SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (impl_->device) {
        // Closing comes first, as the callback uses impl_, which is freed after this body. The
        // quit balances the successful init in `open`.
        SDL_CloseAudioDevice(impl_->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioDevice::ok() const { return impl_->device != 0; }

std::string SdlAudioDevice::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

VoiceId SdlAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    // 0 stands for no voice, as ids start at 1. A rate of 0 would give a step of 0 and a voice
    // that never ends.
    if (clip.count() == 0 || clip.sampleRate <= 0) return 0;
    Impl::Voice v;
    v.samples = clip.samples;   // shared, not copied: a clip's buffer is never written
    // A 22050 Hz clip steps by 0.5, so each of its samples is output twice.
    v.step = static_cast<double>(clip.sampleRate) / kSampleRate;
    v.volume = volume;
    v.loop = loop;
    // Taken only once the voice is ready, so the audio thread waits just for the insertion. It is
    // still held when the id is read back, before a callback could drop the voice.
    Impl::Lock lock(impl_->device);
    v.id = impl_->nextId++;
    impl_->voices.push_back(std::move(v));
    return impl_->voices.back().id;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    Impl::Lock lock(impl_->device);
    auto& vs = impl_->voices;
    // An id whose voice has already ended matches nothing, so a late Stop has no effect.
    vs.erase(std::remove_if(vs.begin(), vs.end(), [voice](const Impl::Voice& v) { return v.id == voice; }), vs.end());
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    Impl::Lock lock(impl_->device);
    for (auto& v : impl_->voices)
        if (v.id == voice) v.volume = volume;
}

int SdlAudioDevice::activeVoices() const {
    Impl::Lock lock(impl_->device);
    return static_cast<int>(impl_->voices.size());
}

void SdlAudioDevice::Mix(float* out, int frames) {
    Impl::Lock lock(impl_->device);
    // Advances the same positions as the callback: on a device that is playing, samples taken here
    // are missing from its output.
    impl_->MixLocked(out, frames);
}

} // namespace velmoro
