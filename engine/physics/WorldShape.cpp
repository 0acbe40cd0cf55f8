/*
 * Turns colliders into world-space boxes and spheres and tests pairs of them for overlap. A Pose
 * is composed from the root down, a WorldShape is built from it with its bounds, and Penetration
 * picks the routine for the two kinds. The routines share one convention: the normal is a unit
 * vector that pushes the first shape out of the second, and touching counts as overlap.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"

namespace velmoro {

namespace {

// A box edge pair is only a candidate push direction when it clearly beats a face: resting contact
// then pushes along the support's face normal instead of a sliver-thin edge axis
constexpr float kEdgeAxisBias = 1.05f;

// Needs center, axis and half to be set already. Half extents of 1 turned 45 degrees about z reach
// 0.707 + 0.707 = 1.414 along x and y, and 1 along z.
void SetBoxBounds(WorldShape& s) {
    glm::vec3 ext{0.0f};
    for (int i = 0; i < 3; ++i) ext += glm::abs(s.axis[i]) * s.half[i];
    s.min = s.center - ext;
    s.max = s.center + ext;
}

// Half the length of the box's shadow on l; l must be a unit vector for this to be a world
// distance.
float BoxRadiusAlong(const WorldShape& s, glm::vec3 l) {
    return s.half.x * std::fabs(glm::dot(s.axis[0], l)) + s.half.y * std::fabs(glm::dot(s.axis[1], l)) +
           s.half.z * std::fabs(glm::dot(s.axis[2], l));
}

// Separating-axis test over the 15 axes of two boxes; the least overlap gives the push
bool BoxBox(const WorldShape& a, const WorldShape& b, glm::vec3& normal, float& depth) {
    // Points from b to a, so the sign of its projection tells which way along an axis moves a away
    // from b.
    const glm::vec3 t = a.center - b.center;
    float bestScore = std::numeric_limits<float>::max();
    auto test = [&](glm::vec3 l, float bias) {
        float d = glm::dot(t, l);
        float overlap = BoxRadiusAlong(a, l) + BoxRadiusAlong(b, l) - std::fabs(d);
        if (overlap < 0) return false;
        // Scores carry the bias but depth keeps the true overlap. Against a face overlap of 0.100,
        // an edge overlap of 0.097 scores 0.102 and loses, while 0.090 scores 0.0945 and wins.
        if (overlap * bias < bestScore) {
            bestScore = overlap * bias;
            depth = overlap;
            normal = d < 0 ? -l : l;
        }
        return true;
    };
    // One separating axis settles the test, but normal and depth may have been written by then, so
    // they mean something only when the result is true.
    for (int i = 0; i < 3; ++i)
        if (!test(a.axis[i], 1.0f) || !test(b.axis[i], 1.0f)) return false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            glm::vec3 l = glm::cross(a.axis[i], b.axis[j]);
            float len = glm::length(l);
            if (len < 1e-3f) continue;   // parallel edges: the face axes already decide
            if (!test(l / len, kEdgeAxisBias)) return false;
        }
    }
    return true;
}

// Normal points from the box to the sphere
bool SphereBox(const WorldShape& s, const WorldShape& box, glm::vec3& normal, float& depth) {
    glm::vec3 rel = s.center - box.center;
    glm::vec3 local{glm::dot(rel, box.axis[0]), glm::dot(rel, box.axis[1]), glm::dot(rel, box.axis[2])};
    // In the box's own frame the nearest point of the box is a plain clamp per axis, which needs
    // half extents that are not negative.
    glm::vec3 nearest = glm::clamp(local, -box.half, box.half);
    glm::vec3 diff = local - nearest;
    float d2 = glm::dot(diff, diff);
    if (d2 > s.radius * s.radius) return false;
    // A centre inside or on the box has no usable direction to its nearest point, so that case is
    // handled below.
    if (d2 > 1e-12f) {
        float d = std::sqrt(d2);
        normal = (box.axis[0] * diff.x + box.axis[1] * diff.y + box.axis[2] * diff.z) / d;
        depth = s.radius - d;
        return true;
    }
    // Centre inside the box: out through the nearest face
    int face = 0;
    float least = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        float room = box.half[i] - std::fabs(local[i]);
        if (room < least) {
            least = room;
            face = i;
        }
    }
    normal = local[face] < 0 ? -box.axis[face] : box.axis[face];
    // The centre must first reach the face and then clear it by the radius: radius 0.5 with 0.2
    // left to the face gives 0.7.
    depth = s.radius + least;
    return true;
}

bool SphereSphere(const WorldShape& a, const WorldShape& b, glm::vec3& normal, float& depth) {
    glm::vec3 d = a.center - b.center;
    float reach = a.radius + b.radius;
    float d2 = glm::dot(d, d);
    if (d2 > reach * reach) return false;
    float len = std::sqrt(d2);
    // Coincident centres give no direction, so up is chosen instead of dividing by zero.
    normal = len > 1e-6f ? d / len : kUp;
    depth = reach - len;
    return true;
}

} // namespace

Pose Pose::Local(const Transform& t) { return {t.localPosition(), t.localRotation(), t.localScale()}; }

Pose Pose::World(const Transform& t) { return t.parent() ? World(*t.parent()) * Local(t) : Local(t); }

WorldShape WorldShape::Box(const Pose& world, glm::vec3 localCenter, glm::vec3 size) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = world.position + world.rotation * (world.scale * localCenter);
    const glm::mat3 r = glm::mat3_cast(world.rotation);
    for (int i = 0; i < 3; ++i) s.axis[i] = r[i];
    // A mirroring (negative) scale would give negative half extents, which break the clamp and the
    // radius sums.
    s.half = 0.5f * glm::abs(size * world.scale);
    SetBoxBounds(s);
    return s;
}

WorldShape WorldShape::Sphere(const Pose& world, glm::vec3 localCenter, float radius) {
    const glm::vec3 scale = glm::abs(world.scale);
    return Sphere(world.position + world.rotation * (world.scale * localCenter),
                  std::fabs(radius) * std::max({scale.x, scale.y, scale.z}));
}

WorldShape WorldShape::Sphere(glm::vec3 worldCenter, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = worldCenter;
    s.radius = radius;
    s.min = worldCenter - glm::vec3(radius);
    s.max = worldCenter + glm::vec3(radius);
    return s;
}

void WorldShape::Translate(glm::vec3 d) {
    center += d;
    min += d;
    max += d;
}

bool Penetration(const WorldShape& a, const WorldShape& b, glm::vec3& normal, float& depth) {
    using K = WorldShape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b, normal, depth);
    if (a.kind == K::Sphere && b.kind == K::Sphere) return SphereSphere(a, b, normal, depth);
    if (a.kind == K::Sphere) return SphereBox(a, b, normal, depth);
    // SphereBox wants the sphere first, so the shapes are swapped and the normal is turned round
    // to push a, the box, out of b.
    if (!SphereBox(b, a, normal, depth)) return false;
    normal = -normal;
    return true;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    glm::vec3 n;
    float d;
    return Penetration(a, b, n, d);
}

} // namespace velmoro
