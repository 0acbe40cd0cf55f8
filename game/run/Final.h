#pragma once
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"

namespace velmoro {

class Collider;
class Player;

// The finish line of a track. When the runner's body (tag "Player") enters its trigger, the run
// ends for good: the runner stops, the camera leaves the runner for the finish view, the card
// takes its finish pose with applause and confetti, and 3 s of real time later the result panel
// for the level the card reached comes up (EngindUI for level 2 or 3, EndingUITwo below). Real
// time throughout, so it plays out while the stage stands still. Runs once per stage.
//
// A runner that passes the line's place along its road has crossed it even when its body was
// never seen inside the trigger: after a long frame (a stall of the device; a frame counts up to
// a third of a second) the follower moves it 16 units at once, far past the 2-unit-deep line.
class Final : public Behaviour {
public:
    // [SECTION] Scene data (each track's finish line carries its own)
    std::vector<Ref<ParticleSystem>> confetties;   // switched on in list order
    Ref<Transform> camerapos;                      // the camera's finish view
    Ref<Transform> playerpos;                      // where the runner poses
    // Where the line stands along the path of its track (the path on its parent); below 0 only the
    // trigger counts
    float lineDistance = -1;

    void OnTriggerEnter(Collider& other) override;
    void FixedUpdate() override;
    void Inspect(nlohmann::json& fields) const override;

    bool finished() const { return finished_; }

private:
    void Cross(Ref<Player> player);
    Routine EndingSequence(Ref<Player> player);

    bool finished_ = false;
};

} // namespace velmoro
