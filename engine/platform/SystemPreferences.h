#pragma once
#include <optional>
#include <string>
#include <vector>

// What the player's system asks of every app: the languages it prefers and whether it wants less
// motion on screen. The settings follow these until the player picks their own.
namespace velmoro::SystemPreferences {

// Most wanted first ("de_AT", "en"): the locales the host's source reports (the desktop's, or the
// browser's languages), read once; empty when no source was given or the system says nothing
const std::vector<std::string>& PreferredLocales();
// False unless the platform said so (the page passes on the browser's prefers-reduced-motion)
bool PrefersReducedMotion();

// Where the locales come from: the host sets it (engine/render's SdlPreferredLocales), since the
// platform module itself includes no SDL
void SetLocaleSource(std::vector<std::string> (*source)());
// The host, or a test, tells them instead
void SetPreferredLocales(std::vector<std::string> locales);
void SetPrefersReducedMotion(bool reduced);
// Back to asking the source (tests)
void Reset();

} // namespace velmoro::SystemPreferences
