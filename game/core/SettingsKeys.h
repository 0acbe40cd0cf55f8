#pragma once
#include "game/core/SaveKey.h"

// The settings panel's switches. Absent: on, not written
namespace velmoro::SaveKeys {
inline constexpr SaveKey<bool> soundOn{"soundOn"};
inline constexpr SaveKey<bool> hapticsOn{"hapticsOn"};
} // namespace velmoro::SaveKeys
