/*
 * Checks the saved switches before passing sounds, music and haptics to the engine. Effects and
 * music play from two separate named objects that survive scene loads, so music can be stopped on
 * its own and is not started twice. The switches are read from the store at each request, so a
 * change counts from the next call.
 */
#include "game/core/Feel.h"

#include "engine/anim/AudioSource.h"
#include "game/art/ArtNames.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "game/core/SettingsKeys.h"

namespace velmoro::Feel {

namespace {

constexpr const char* kEffectsObject = "SoundEffects";
constexpr const char* kMusicObject = "Music";
constexpr float kMusicVolume = 0.35f;

// The named sound object, made on first use and kept across scene loads
Ref<AudioSource> Source(const char* name) {
    if (auto found = GameObject::Find(name))
        if (auto source = found->GetComponent<AudioSource>()) return source;
    auto object = GameObject::Create(name);
    DontDestroyOnLoad(object);
    return object->AddComponent<AudioSource>();
}

} // namespace

bool SoundOn() { return SaveKeys::soundOn.LoadOr(true); }
bool HapticsOn() { return SaveKeys::hapticsOn.LoadOr(true); }

void ApplySettings() { AudioListener::SetVolume(SoundOn() ? 1.0f : 0.0f); }

void SetSoundOn(bool on) {
    // Saved before anything else, because ApplySettings and PlayMusic both read the switch back;
    // PlayMusic would return early on the old value.
    SaveKeys::soundOn.Save(on);
    ApplySettings();
    if (on) {
        PlayMusic();
    } else if (auto music = GameObject::Find(kMusicObject)) {
        // Looked up directly, since Source would create the music object just to stop it.
        if (auto source = music->GetComponent<AudioSource>()) source->Stop();
    }
}

void SetHapticsOn(bool on) { SaveKeys::hapticsOn.Save(on); }

void PlaySound(const std::string& clip, float volume) {
    if (!SoundOn()) return;
    // Kept between sounds (a lookup by name walks every object); empty again once its object goes
    static Ref<AudioSource> effects;
    if (!effects) effects = Source(kEffectsObject);
    effects->PlayOneShot(Assets::GetClip(clip), volume);
}

void PlayMusic() {
    if (!SoundOn()) return;
    auto music = Source(kMusicObject);
    // After a scene change the same object is found still playing, so the loop carries on instead
    // of restarting.
    if (music->isPlaying()) return;
    music->clip = Assets::GetClip(art::kMusicLoop);
    music->loop = true;
    music->volume = kMusicVolume;
    music->Play();
}

void Haptic(HapticImpact impact) {
    if (HapticsOn()) Haptics::Impact(impact);
}

} // namespace velmoro::Feel
