#pragma once

// The player's access settings, saved at once and read from the store each time, like the sound
// switches: less motion on screen, and larger text
namespace velmoro::Access {

// Saved "reducedMotion"; absent: what the system prefers
bool ReducedMotion();
void SetReducedMotion(bool on);
// Saved "largerText"; absent: off
bool LargerText();
void SetLargerText(bool on);

// Hands both to the runtime (the tweens' motion rule and every label's text scale); Set* do it too
void ApplySettings();

} // namespace velmoro::Access
