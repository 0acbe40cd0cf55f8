#pragma once
#include <vector>

#include "game/core/SaveKey.h"

// The merge scene's keys (the boards, "slotstatesList", are typed beside their record in SlotState.h)
namespace velmoro::SaveKeys {
inline constexpr SaveKey<int> currentCharNo{"currentCharNo"};
inline constexpr SaveKey<std::vector<int>> favorGradetList{"favorGradetList"};
inline constexpr SaveKey<std::vector<float>> favorabilityList{"favorabilityList"};
inline constexpr SaveKey<std::vector<int>> slotStateList{"slotStateList"};
inline constexpr const char* slotstatesList = "slotstatesList";
inline constexpr SaveKey<bool> isIllustTutorial{"isIllustTutorial"};
// Tokens bought, counted up to 3 for the merge tutorials. Absent: 0, not written
inline constexpr SaveKey<int> buyCount{"buyCount", 0, 3};
} // namespace velmoro::SaveKeys
