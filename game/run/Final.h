#pragma once
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"

namespace velmoro {

class Collider;

// The finish line of a track. When the runner's body (tag "Player") enters its trigger, the run
// ends for good: the runner stops, the camera leaves the runner for the finish view, the card
// takes its finish pose with applause and confetti, and 3 s of real time later the result panel
// for the level the card reached comes up (EngindUI for level 2 or 3, EndingUITwo below). Real
// time throughout, so it plays out while the stage stands still. Runs once per stage.
class Final : public Behaviour {
public:
    // [SECTION] Scene data (each track's finish line carries its own)
    std::vector<Ref<ParticleSystem>> confetties;   // switched on in list order
    Ref<Transform> camerapos;                      // the camera's finish view
    Ref<Transform> playerpos;                      // where the runner poses

    void OnTriggerEnter(Collider& other) override;
    void Inspect(nlohmann::json& fields) const override;

    bool finished() const { return finished_; }

private:
    Routine EndingSequence(Ref<Collider> body);

    bool finished_ = false;
};

} // namespace velmoro
