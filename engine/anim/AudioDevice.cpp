/*
 * Writes every started sound to a list, then plays it on the installed device or, with none, hands
 * out a numbered silent voice. All state sits in one function-local static, built on first use,
 * whose constructor registers the hook that empties the list on reset.
 */
#include "engine/anim/AudioDevice.h"

#include "engine/core/Runtime.h"
#include "engine/time/Time.h"

namespace velmoro {
namespace {
struct State;
State& state();

struct State {
    std::shared_ptr<AudioDevice> device;
    std::vector<AudioDevice::Playback> recorded;
    // Starts at 1 because 0 means no voice.
    VoiceId nextSilentVoice = 1;
    State() { Runtime::Get().AddHookOnce(Runtime::Hook::Reset, [] { state().recorded.clear(); }); }
};
State& state() {
    static State s;
    return s;
}
} // namespace

void AudioDevice::Install(std::shared_ptr<AudioDevice> device) { state().device = std::move(device); }
AudioDevice* AudioDevice::Current() { return state().device.get(); }
// A reference to the live list: a later Start can move or drop its entries.
const std::vector<AudioDevice::Playback>& AudioDevice::Recorded() { return state().recorded; }
void AudioDevice::ClearRecorded() { state().recorded.clear(); }

VoiceId AudioDevice::Start(AudioClip& clip, float volume, bool loop, const std::string& source, bool oneShot) {
    State& s = state();
    // Dropping the older half at once keeps the trimming amortised O(1) per playback
    if (s.recorded.size() >= kMaxRecorded) s.recorded.erase(s.recorded.begin(), s.recorded.begin() + kMaxRecorded / 2);
    // Recorded before the device is asked, so a clip it cannot play is listed too.
    s.recorded.push_back({clip.name, Time::unscaledTime(), Time::frameCount(), source, oneShot});
    if (s.device) {
        clip.Ready();
        return s.device->Play(clip, volume, loop);
    }
    return s.nextSilentVoice++;
}

void AudioDevice::StopVoice(VoiceId voice) {
    if (voice != 0 && state().device) state().device->Stop(voice);
}

} // namespace velmoro
