#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"

namespace velmoro {

using VoiceId = uint64_t;   // 0: no voice

// Where audio sources send their sound. A window host installs a device (a mixer) to be heard; with
// none installed (headless) nothing is heard, but every playback is still recorded, so tests and the
// bot can check what would have played. The record is kept with a device installed too, and holds
// the most recent kMaxRecorded playbacks; Runtime::Reset clears it. Main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts the clip at once and returns its voice (0 if it cannot play)
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;

    struct Playback {
        std::string clip;     // clip name
        double time = 0;      // Time::unscaledTime() when it started
        int64_t frame = 0;    // Time::frameCount() when it started
        std::string source;   // name of the audio source's object
        bool oneShot = false;
    };
    static constexpr size_t kMaxRecorded = 4096;

    // Null uninstalls (back to recording only). The device stays installed across Runtime::Reset.
    static void Install(std::shared_ptr<AudioDevice> device);
    static AudioDevice* Current();
    static const std::vector<Playback>& Recorded();
    static void ClearRecorded();

    // --- Used by AudioSource: records the playback, then plays it on the device if there is one.
    // Without a device the voice is a fresh id that stands for the sound.
    // A clip still being made is waited for only when a device is there to play it.
    static VoiceId Start(AudioClip& clip, float volume, bool loop, const std::string& source, bool oneShot);
    static void StopVoice(VoiceId voice);
};

} // namespace velmoro
