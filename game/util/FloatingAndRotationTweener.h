#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// Bobs like FloatingTweener and spins about the vertical axis, a turn every four seconds. Disabling
// it puts the object back where it was and turns it back.
class FloatingAndRotationTweener : public Behaviour {
public:
    float floatingPower = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
