#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// Spins about its depth axis at `speed` degrees a second while enabled. Disabling it turns the object
// back to where it was.
class RotationTweener : public Behaviour {
public:
    float speed = 90;
    glm::vec3 originalRotation{0.0f};   // world Euler angles when it was enabled

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
