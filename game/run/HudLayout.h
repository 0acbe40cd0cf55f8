#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/TextLabel.h"

// The run scene's heads-up display, where the stage code reads into it:
//   gem counter
//     0 plate
//         0 icon
//         1 count (the label RefreshGemCount writes)
namespace velmoro::hud {

inline constexpr int kCounterPlateChild = 0;
inline constexpr int kPlateCountChild = 1;

Ref<TextLabel> GemCountLabel(const GameObject& gemCounter);

} // namespace velmoro::hud
