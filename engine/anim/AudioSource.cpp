/*
 * Starts and stops sounds through AudioDevice and works out from the clock, without asking the
 * device, whether the main clip is still playing. Play stores the clip, start time and frame that
 * the later queries read. One-shots go to a separate list with their end times, which is pruned by
 * time and silenced on disable. Volume is computed once at each start, so later changes to volume,
 * mute or the listener do not reach sounds already started.
 */
#include "engine/anim/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace velmoro {
namespace {
float gListenerVolume = 1.0f;
} // namespace

float AudioListener::volume() { return gListenerVolume; }
void AudioListener::SetVolume(float volume) { gListenerVolume = std::clamp(volume, 0.0f, 1.0f); }

float AudioSource::EffectiveVolume(float scale) const {
    return mute ? 0.0f : std::max(0.0f, volume * scale) * gListenerVolume;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Error("audio: cannot play on \"" + name() + "\": the source is switched off");
        return;
    }
    if (!clip) {
        Log::Error("audio: no clip to play on \"" + name() + "\"");
        return;
    }
    // Must come before voice_ is overwritten, or the old voice could no longer be stopped.
    AudioDevice::StopVoice(voice_);
    // Kept apart from clip, so assigning another clip does not change what is reported as playing.
    playing_ = clip;
    startedAt_ = Time::unscaledTime();
    startedFrame_ = Time::frameCount();
    voice_ = AudioDevice::Start(*clip, EffectiveVolume(1.0f), loop, name(), false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Error("audio: cannot play a one-shot on \"" + name() + "\": the source is switched off");
        return;
    }
    if (!oneShot) {
        Log::Error("audio: no clip for the one-shot on \"" + name() + "\"");
        return;
    }
    double now = Time::unscaledTime();
    // Without this the list would grow with each one-shot until the source is disabled.
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [now](const Shot& s) { return s.endsAt <= now; }),
                 shots_.end());
    VoiceId v = AudioDevice::Start(*oneShot, EffectiveVolume(volumeScale), false, name(), true);
    shots_.push_back({v, now + oneShot->length()});
}

void AudioSource::Stop() {
    AudioDevice::StopVoice(voice_);
    voice_ = 0;
    playing_.reset();
}

void AudioSource::StopAll() {
    Stop();
    for (auto& s : shots_) AudioDevice::StopVoice(s.voice);
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop || startedFrame_ == Time::frameCount()) return true;
    return Time::unscaledTime() - startedAt_ < playing_->length();
}

float AudioSource::time() const {
    if (!isPlaying()) return 0;
    float t = static_cast<float>(Time::unscaledTime() - startedAt_);
    float len = playing_->length();
    // Wraps a loop: 5.5 s into a 2 s clip reads 1.5. The length check keeps fmod from returning
    // NaN for an empty clip.
    return loop && len > 0 ? std::fmod(t, len) : t;
}

std::string AudioSource::playingClipName() const { return isPlaying() ? playing_->name : std::string(); }

void AudioSource::OnEnable() {
    // Checking clip here avoids the error line Play would log.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopAll(); }

void AudioSource::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["clip"] = clip ? clip->name : std::string();
    fields["isPlaying"] = isPlaying();
    fields["volume"] = volume;
    fields["loop"] = loop;
}

} // namespace velmoro
