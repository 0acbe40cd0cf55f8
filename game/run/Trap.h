#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace velmoro {

// A trap on the track: takes 10 from the level meter each time the runner passes through it.
// A trap button before it (TrapBtn) can remove it first.
class Trap : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

private:
    Routine BadEffect(Ref<Collider> other);
};

} // namespace velmoro
