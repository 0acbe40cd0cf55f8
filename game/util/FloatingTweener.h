#pragma once
#include "engine/core/GameObject.h"

namespace velmoro {

// Bobs its object up and down forever while enabled: floatingPower world units above where it was,
// two seconds each way. Disabling it puts the object back where the bob started.
class FloatingTweener : public Behaviour {
public:
    float floatingPower = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
