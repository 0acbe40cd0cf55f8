#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/path/SplinePath.h"

namespace velmoro {

// Carries its object along a SplinePath at followSpeed units per second of scaled time (in
// Update), so it stands still at time scale 0. Each frame it places the object on the path at
// `distance`, shifted by motionOffset along the path's right (x) and up (y), and turned to the
// path's orientation with rotationOffset (Euler degrees) on top.
//
// At the end of the path it stops and reports it once (reachedEnd, onEndReached). While follow
// is off, or its path's object is inactive (the card pack screen hides the track), it neither
// advances nor touches its object, so whoever switched it off may pose the object freely.
class SplineFollower : public Behaviour {
public:
    Ref<SplinePath> spline;
    float followSpeed = 1.0f;
    bool follow = true;
    glm::vec2 motionOffset{0.0f};
    glm::vec3 rotationOffset{0.0f};
    // Runs once when the follower arrives at the end; it may hold Refs, never raw pointers
    std::function<void()> onEndReached;

    float distance() const { return distance_; }
    // Places the object at once (when the path is there and active); clamped to the path. The
    // follower runs on from there, and reports the end again when it gets there.
    void SetDistance(float distance);
    float percent() const;
    bool reachedEnd() const { return reachedEnd_; }

    void Update() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    bool PathUsable() const;
    void ApplyPose();

    float distance_ = 0.0f;
    bool reachedEnd_ = false;
};

} // namespace velmoro
