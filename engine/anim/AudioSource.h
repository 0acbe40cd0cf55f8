#pragma once
#include <vector>

#include "engine/anim/AudioDevice.h"
#include "engine/core/Component.h"

namespace velmoro {

// The listener's master volume: every source's volume is multiplied by it when a sound starts.
// One per scene is the norm; the value is global, not per listener.
class AudioListener : public Behaviour {
public:
    static float volume();
    static void SetVolume(float volume);   // clamped to [0, 1]
};

// Plays sound clips through the AudioDevice. One clip at a time: Play restarts the source with its
// current clip, cutting off the one that was playing. PlayOneShot plays a clip over it without
// interrupting it (the source's clip is unchanged). Sounds run on real time: the time scale does
// not slow them. Switching the source or its object off silences it.
class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;   // plays each time the source is switched on
    bool mute = false;

    // On a source that is switched off or has no clip: an error line, nothing plays
    void Play();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Stops the clip started by Play (one-shots play out)
    void Stop();

    // From Play until the clip's length has passed (a looping clip: until Stop). A clip without
    // samples still reads as playing for the rest of the frame Play was called in.
    bool isPlaying() const;
    // Seconds into the clip started by Play
    float time() const;
    // Name of the clip that Play started, "" when none is playing
    std::string playingClipName() const;

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    void StopAll();
    float EffectiveVolume(float scale) const;

    struct Shot {
        VoiceId voice = 0;
        double endsAt = 0;
    };
    VoiceId voice_ = 0;
    AudioClipPtr playing_;
    double startedAt_ = 0;
    int64_t startedFrame_ = -1;
    std::vector<Shot> shots_;   // one-shots still sounding; pruned at each new one
};

} // namespace velmoro
