#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace velmoro {

enum class SplineType {
    Centripetal,   // Catmull-Rom with centripetal knots: no loops or cusps at tight, uneven points
    Uniform,       // Catmull-Rom with even knots: rounder, may overshoot where points bunch up
    Linear,        // straight lines between the points
};

// Where a path is at one distance along it, in world space. forward follows the curve; up is
// the path object's up made square to forward; right = up × forward (X right, Y up, Z forward).
struct SplineSample {
    glm::vec3 position{0.0f};
    glm::vec3 forward{kForward};
    glm::vec3 up{kUp};
    glm::vec3 right{kRight};
    glm::quat rotation{1, 0, 0, 0};   // turns our axes onto (right, up, forward)
};

// A smooth curve through control points given in the path object's local space (a track's
// path). Distances run along the curve from the first point, in the path's own units (world
// units while the path object is unscaled). Positions and directions come out in world space
// through the path object's transform, so moving the track moves the curve.
//
// Cost: SetPoints builds an arc-length table (a few dozen samples per segment); a lookup is a
// binary search in it plus one curve evaluation, and O(depth) for the world transform.
class SplinePath final : public Component {
public:
    static constexpr Kind kKind = kSplinePathKind;
    SplinePath() { AddKind(kKind); }
    void SetPoints(std::vector<glm::vec3> localPoints, SplineType type = SplineType::Centripetal);
    const std::vector<glm::vec3>& points() const { return points_; }
    SplineType type() const { return type_; }
    float length() const { return length_; }

    // distance is clamped to [0, length]
    SplineSample Evaluate(float distance) const;
    glm::vec3 EvaluatePosition(float distance) const;
    // percent of the length, 0 to 1
    glm::vec3 EvaluateAt(float percent) const;
    glm::vec3 EvaluateLocalPosition(float distance) const;

    void Inspect(nlohmann::json& fields) const override;

private:
    // A point of the arc-length table: the distance reached at a curve parameter
    // (segment index + fraction within it)
    struct Mark {
        float distance;
        float parameter;
    };
    float ParameterAt(float distance) const;
    glm::vec3 LocalPoint(float parameter) const;
    glm::vec3 LocalTangent(float parameter) const;

    std::vector<glm::vec3> points_;
    SplineType type_ = SplineType::Centripetal;
    std::vector<Mark> table_;
    float length_ = 0.0f;
};

} // namespace velmoro
