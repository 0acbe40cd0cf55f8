#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AudioDevice.h"

namespace velmoro {

// The audio sources' sounds through SDL: a small mixer on SDL's audio thread (44.1 kHz, mono float,
// any number of voices, each with its volume, looping or not). Unless SDL_AUDIODRIVER names a
// driver, the drivers that fail quietly are tried in SDL's order (ALSA and sndio only where a card
// exists);
// where none opens, SDL's dummy driver takes over with one info line, so the game runs silently.
//
// Threads: Play/Stop/SetVolume run on the main thread and take the device lock briefly; the mix
// runs on SDL's audio thread. A voice holds its clip's buffer of samples (shared, not copied), so
// clips may be given other samples or go away while they play.
class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int kSampleRate = 44100;

    // Opens the default output (or the dummy driver); check ok(). Not playing: the device stays
    // paused and only Mix calls move the voices (tests)
    explicit SdlAudioDevice(bool playing = true);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool ok() const;
    // The driver in use ("pulseaudio", "alsa", "dummy", ...)
    std::string driver() const;

    VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;

    int activeVoices() const;
    // Mixes the next `frames` samples of every voice into out (what the audio thread does);
    // voices that end are dropped
    void Mix(float* out, int frames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The drivers worth trying, in SDL's order: outputs only, and ALSA, sndio or OSS only where the
// machine has the device (without a card ALSA prints its errors to stderr)
std::vector<std::string> QuietAudioDrivers(const std::vector<std::string>& sdlOrder, bool soundCard, bool dsp);

} // namespace velmoro
