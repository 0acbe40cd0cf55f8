#pragma once
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"

namespace velmoro {

// The loading screens' fade: the group's alpha runs 0 → 1 (or 1 → 0) at `speed` per real second,
// first touched one frame in, whatever the time scale. Ends early if the group goes.
Routine FadeCanvasGroup(Ref<CanvasGroup> group, bool isFadeIn, float speed);

} // namespace velmoro
