#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"

namespace velmoro {

// The balance of the two offers on a slider: EnemyCost - PlayerCost, clamped to [-10, 10].
// Positive: the player would receive more value than they give; the opponent grows impatient from 5.
class ValueSlider : public Behaviour {
public:
    static constexpr float kLimit = 10.0f;

    Ref<Slider> slider;   // the slider on this object, taken on the first frame

    // Called by the controller on every change of either offer
    void UpdateSliderValue();

    void Start() override;
};

} // namespace velmoro
