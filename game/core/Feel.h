#pragma once
#include <string>

#include "engine/platform/Haptics.h"

// The player's sound and vibration switches (saved at once, read from the store each time) and the
// one way game code plays a sound effect, the music or a haptic, so every one of them obeys them
namespace velmoro::Feel {

bool SoundOn();
// Off also silences the music and every audio source (the listener's volume goes to 0); on starts
// the music again
void SetSoundOn(bool on);
bool HapticsOn();
void SetHapticsOn(bool on);

// One clip by its art name over whatever plays, from a sound object that outlives scene changes;
// nothing at all while the sound is off
void PlaySound(const std::string& clip, float volume = 1.0f);
// The soft music loop: starts it once (a second call while it plays changes nothing); not while
// the sound is off
void PlayMusic();
// Nothing while haptics are off
void Haptic(HapticImpact impact);

// The listener's volume as the saved switch says; call once a store is open
void ApplySettings();

} // namespace velmoro::Feel
