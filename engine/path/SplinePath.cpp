/*
 * Builds a curve through a list of points and answers where it is, and which way it faces, at a
 * distance along it. SetPoints samples the curve into table_, which pairs distance travelled with
 * a parameter whose whole part is the segment and whose fraction is the place within it. Queries
 * turn a distance into a parameter through that table, evaluate the curve there, and take the
 * result through the object's transform. Distances are measured in local space, so scaling the
 * object changes world positions but not length_.
 */
#include "engine/path/SplinePath.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace velmoro {
namespace {
// Arc-length table density: about one sample per quarter unit of chord, within these bounds per
// segment. A 40-unit track segment gets 160 samples; the position error between samples is far
// below what a player sees.
constexpr int kMinSamples = 8;
constexpr int kMaxSamples = 256;
constexpr float kSampleSpacing = 0.25f;

// Catmull-Rom through p1..p2 with neighbours p0, p3 (Barry and Goldman's pyramid). alpha 0.5 is
// centripetal, 0 uniform. Knot gaps never reach zero: SetPoints drops repeated points.
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float u, float alpha) {
    // Knot gap between two points: with alpha 0.5, points 4 and 9 units apart get gaps 2 and 3;
    // with alpha 0 each gap is 1.
    auto gap = [alpha](glm::vec3 a, glm::vec3 b) {
        return std::max(1e-4f, std::pow(glm::length(b - a), alpha));
    };
    const float t0 = 0.0f;
    const float t1 = t0 + gap(p0, p1);
    const float t2 = t1 + gap(p1, p2);
    const float t3 = t2 + gap(p2, p3);
    // Maps u from 0..1 onto the middle knot span, so 0 gives p1 and 1 gives p2.
    const float t = t1 + u * (t2 - t1);
    glm::vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
    glm::vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
    glm::vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
    glm::vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
    glm::vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
    return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
}

// Removes the part of v that lies along to, which must have unit length.
glm::vec3 Square(glm::vec3 v, glm::vec3 to) { return v - to * glm::dot(v, to); }
} // namespace

void SplinePath::SetPoints(std::vector<glm::vec3> localPoints, SplineType type) {
    points_.clear();
    for (glm::vec3 p : localPoints)
        if (points_.empty() || glm::length(p - points_.back()) > 1e-5f) points_.push_back(p);
    // LocalPoint reads points_ and type_, so both must be in place before the table is sampled.
    type_ = type;

    table_.clear();
    length_ = 0.0f;
    if (points_.empty()) return;
    // A single point leaves only this mark: the length is 0 and each distance maps to parameter 0.
    table_.push_back({0.0f, 0.0f});
    const int segments = static_cast<int>(points_.size()) - 1;
    for (int s = 0; s < segments; ++s) {
        float chord = glm::length(points_[s + 1] - points_[s]);
        // A chord of 1 would give 4 samples and is raised to 8; a chord of 100 would give 400 and
        // is held at 256.
        int samples = std::clamp(static_cast<int>(std::ceil(chord / kSampleSpacing)), kMinSamples, kMaxSamples);
        glm::vec3 prev = LocalPoint(static_cast<float>(s));
        for (int i = 1; i <= samples; ++i) {
            float parameter = static_cast<float>(s) + static_cast<float>(i) / static_cast<float>(samples);
            glm::vec3 p = LocalPoint(parameter);
            length_ += glm::length(p - prev);
            table_.push_back({length_, parameter});
            prev = p;
        }
    }
}

float SplinePath::ParameterAt(float distance) const {
    if (table_.size() < 2) return 0.0f;
    distance = std::clamp(distance, 0.0f, length_);
    // Finds the first mark beyond the distance and blends with the one before. On a straight
    // Linear chord of 4 the marks lie 0.25 apart, so 0.375 falls halfway between parameters 0.0625
    // and 0.125 and gives 0.09375.
    auto it = std::upper_bound(table_.begin(), table_.end(), distance,
                               [](float d, const Mark& m) { return d < m.distance; });
    if (it == table_.end()) return table_.back().parameter;
    if (it == table_.begin()) return 0.0f;
    const Mark& hi = *it;
    const Mark& lo = *(it - 1);
    float span = hi.distance - lo.distance;
    float f = span > 0.0f ? (distance - lo.distance) / span : 0.0f;
    return lo.parameter + (hi.parameter - lo.parameter) * f;
}

glm::vec3 SplinePath::LocalPoint(float parameter) const {
    if (points_.empty()) return glm::vec3(0.0f);
    const int last = static_cast<int>(points_.size()) - 1;
    if (last == 0) return points_[0];
    parameter = std::clamp(parameter, 0.0f, static_cast<float>(last));
    // The very end belongs to the last segment: with four points, parameter 3 gives segment 2 and
    // u 1, not a segment 3 that does not exist.
    int s = std::min(static_cast<int>(parameter), last - 1);
    float u = parameter - static_cast<float>(s);
    glm::vec3 p1 = points_[s], p2 = points_[s + 1];
    if (type_ == SplineType::Linear) return p1 + (p2 - p1) * u;
    // Past the ends the curve continues straight, so the first and last segments end square
    glm::vec3 p0 = s > 0 ? points_[s - 1] : 2.0f * p1 - p2;
    glm::vec3 p3 = s + 2 <= last ? points_[s + 2] : 2.0f * p2 - p1;
    return CatmullRom(p0, p1, p2, p3, u, type_ == SplineType::Centripetal ? 0.5f : 0.0f);
}

glm::vec3 SplinePath::LocalTangent(float parameter) const {
    const float last = static_cast<float>(points_.size()) - 1.0f;
    if (last < 1.0f) return kForward;
    constexpr float h = 1e-3f;
    // Takes the slope across a small span on both sides, cut to one side at the ends of the path.
    float a = std::max(0.0f, parameter - h), b = std::min(last, parameter + h);
    glm::vec3 d = LocalPoint(b) - LocalPoint(a);
    float len = glm::length(d);
    return len > 1e-7f ? d / len : kForward;
}

glm::vec3 SplinePath::EvaluateLocalPosition(float distance) const { return LocalPoint(ParameterAt(distance)); }

glm::vec3 SplinePath::EvaluatePosition(float distance) const {
    return transform().TransformPoint(EvaluateLocalPosition(distance));
}

glm::vec3 SplinePath::EvaluateAt(float percent) const {
    // A share of the length, not of the point count: 0.5 is halfway by distance even when segments
    // differ in length.
    return EvaluatePosition(std::clamp(percent, 0.0f, 1.0f) * length_);
}

SplineSample SplinePath::Evaluate(float distance) const {
    const Transform& t = transform();
    const glm::mat4 m = t.localToWorldMatrix();
    const float parameter = ParameterAt(distance);
    SplineSample s;
    s.position = glm::vec3(m * glm::vec4(LocalPoint(parameter), 1.0f));
    // The zero in w keeps the object's translation out of a direction.
    glm::vec3 forward = glm::vec3(m * glm::vec4(LocalTangent(parameter), 0.0f));
    s.forward = glm::length(forward) > 1e-7f ? glm::normalize(forward) : t.forward();
    // The path object's up, made square to the curve; a curve that climbs straight up uses the
    // object's forward instead
    glm::vec3 up = Square(t.up(), s.forward);
    // The object's up and forward are at right angles, so the curve cannot run along both.
    if (glm::length(up) < 1e-4f) up = Square(t.forward(), s.forward);
    s.up = glm::normalize(up);
    // In this order up y and forward z give right x, a right-handed basis, which quat_cast needs
    // to yield a proper rotation.
    s.right = glm::cross(s.up, s.forward);
    s.rotation = glm::normalize(glm::quat_cast(glm::mat3(s.right, s.up, s.forward)));
    return s;
}

void SplinePath::Inspect(nlohmann::json& fields) const {
    Component::Inspect(fields);
    fields["points"] = points_.size();
    fields["length"] = length_;
}

} // namespace velmoro
