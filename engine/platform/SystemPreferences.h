#pragma once
#include <optional>
#include <string>
#include <vector>

// What the player's system asks of every app: the languages it prefers and whether it wants less
// motion on screen. The settings follow these until the player picks their own.
namespace velmoro::SystemPreferences {

// Most wanted first ("de_AT", "en"): the desktop's locales (or the browser's languages) as SDL
// reports them, read once; empty when the system says nothing
const std::vector<std::string>& PreferredLocales();
// False unless the platform said so (the page passes on the browser's prefers-reduced-motion)
bool PrefersReducedMotion();

// The host, or a test, tells them instead
void SetPreferredLocales(std::vector<std::string> locales);
void SetPrefersReducedMotion(bool reduced);
// Back to asking the system (tests)
void Reset();

} // namespace velmoro::SystemPreferences
