#pragma once
#include <string>

#include "game/core/SaveKey.h"

// The settings panel's switches. Absent: on, not written
namespace velmoro::SaveKeys {
inline constexpr SaveKey<bool> soundOn{"soundOn"};
inline constexpr SaveKey<bool> hapticsOn{"hapticsOn"};
// The player's language code ("de"); absent: the system's preferred languages decide each start
inline constexpr SaveKey<std::string> language{"language"};
// Less motion and larger labels. Absent: reduced motion as the system prefers, normal text
inline constexpr SaveKey<bool> reducedMotion{"reducedMotion"};
inline constexpr SaveKey<bool> largerText{"largerText"};
} // namespace velmoro::SaveKeys
