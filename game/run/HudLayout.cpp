/*
 * Reaches the gem count's label through two fixed child positions, plate first, then count.
 */
#include "game/run/HudLayout.h"

namespace velmoro::hud {

Ref<TextLabel> GemCountLabel(const GameObject& gemCounter) {
    return gemCounter.transform().GetChild(kCounterPlateChild).GetChild(kPlateCountChild).gameObject().GetComponent<TextLabel>();
}

} // namespace velmoro::hud
