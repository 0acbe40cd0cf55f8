#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// Swells to pulsingPower times its scale and back, forever, while enabled. Disabling it puts the
// scale back.
class PulsingTweener : public Behaviour {
public:
    float pulsingPower = 1.5f;
    float Duration = 0.5f;   // seconds from rest to the peak

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
