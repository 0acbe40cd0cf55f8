#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace velmoro {

// A trap button: the runner passing over it switches off its trap and the button itself, so a
// trap whose button comes first is gone before the runner gets there
class TrapBtn : public Behaviour {
public:
    Ref<GameObject> Trap;   // scene data

    void OnTriggerEnter(Collider& other) override;
    void Inspect(nlohmann::json& fields) const override;
};

} // namespace velmoro
