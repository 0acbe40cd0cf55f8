#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace velmoro {

// A jump pad: as the runner passes, the bool "Jump" goes on for 0.1 s of real time on the runner's
// animator and on the animator of the pad's parent (the pad's own motion), with a light haptic
class Jump : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

private:
    Routine JumpCou(Ref<Collider> other);
};

} // namespace velmoro
