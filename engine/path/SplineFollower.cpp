/*
 * Moves an object along a spline by adding speed times frame time to a distance, then posing the
 * object from the path's sample there. Update and SetDistance share distance_ and reachedEnd_,
 * which together decide whether arrival is still to be reported.
 */
#include "engine/path/SplineFollower.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace velmoro {
namespace {
// Float noise in the summed frame steps must not hold the runner a frame short of the end
constexpr float kEndEpsilon = 1e-4f;
} // namespace

bool SplineFollower::PathUsable() const { return spline && spline->gameObject().activeInHierarchy(); }

void SplineFollower::SetDistance(float distance) {
    float length = spline ? spline->length() : 0.0f;
    distance_ = std::clamp(distance, 0.0f, std::max(0.0f, length));
    // Arrival, even at the very end, is reported by the next Update
    reachedEnd_ = false;
    if (PathUsable()) ApplyPose();
}

float SplineFollower::percent() const {
    float length = spline ? spline->length() : 0.0f;
    return length > 0.0f ? distance_ / length : 0.0f;
}

void SplineFollower::Update() {
    if (!follow || !PathUsable()) return;
    const float length = spline->length();
    if (!reachedEnd_) {
        // On a path of length 10, a step from 9 to 11 stops at 10. A negative speed stops at 0 and
        // reports nothing.
        distance_ = std::clamp(distance_ + followSpeed * Time::deltaTime(), 0.0f, length);
        if (distance_ + kEndEpsilon >= length && followSpeed > 0.0f) {
            distance_ = length;
            // Set before the callback, which may call SetDistance(0) to start another lap; setting
            // it afterwards would undo that.
            reachedEnd_ = true;
            ApplyPose();
            if (onEndReached) onEndReached();
            return;
        }
    }
    // Also runs after arrival, so the object keeps following a path that moves.
    ApplyPose();
}

void SplineFollower::ApplyPose() {
    SplineSample s = spline->Evaluate(distance_);
    Transform& t = transform();
    t.SetPosition(s.position + s.right * motionOffset.x + s.up * motionOffset.y);
    t.SetRotation(s.rotation * EulerToQuat(rotationOffset));
}

void SplineFollower::Inspect(nlohmann::json& fields) const {
    Behaviour::Inspect(fields);
    fields["followSpeed"] = followSpeed;
    fields["follow"] = follow;
    fields["distance"] = distance_;
    fields["percent"] = percent();
    fields["motionOffset"] = {motionOffset.x, motionOffset.y};
}

} // namespace velmoro
