#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace velmoro {

// A gem on the track: the runner picks it up for one gem of the saved currency (the level meter
// is not touched). Its trigger is the box collider on the gem's own object; its visible mesh is
// on its first child. Picked up, it hides at once and removes itself when the runner's reaction
// has played out, a second later.
class Gem : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;

private:
    Routine GoodEffect(Ref<Collider> other);
};

} // namespace velmoro
