#pragma once
#include "engine/core/Math.h"

namespace velmoro {

class Transform;

// Where an object is in the world: position, rotation and lossy scale (the product of the local
// scales). Under a non-uniformly scaled, rotated parent this is the nearest unsheared pose.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};

    static Pose Local(const Transform& t);
    // Walks up the parents: O(depth)
    static Pose World(const Transform& t);
    bool operator==(const Pose&) const = default;
    // This pose's child at the child's local pose
    Pose operator*(const Pose& local) const {
        return {position + rotation * (scale * local.position), rotation * local.rotation, scale * local.scale};
    }
};

// A collider's volume in world space at one moment: an oriented box or a sphere, with the
// axis-aligned bounds the broad phase sorts by. Built from the object's world pose, so it follows
// position, rotation and lossy scale.
struct WorldShape {
    enum class Kind { Box, Sphere };

    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 axis[3] = {kRight, kUp, kForward};   // box axes, unit length
    glm::vec3 half{0.0f};                          // box half extents along the axes
    float radius = 0.0f;                           // sphere
    glm::vec3 min{0.0f}, max{0.0f};                // world AABB

    static WorldShape Box(const Pose& world, glm::vec3 localCenter, glm::vec3 size);
    // Scales with the largest axis of the pose's scale
    static WorldShape Sphere(const Pose& world, glm::vec3 localCenter, float radius);
    static WorldShape Sphere(glm::vec3 worldCenter, float radius);

    void Translate(glm::vec3 d);
};

inline bool BoundsOverlap(const WorldShape& a, const WorldShape& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Touching counts as overlapping
bool Overlaps(const WorldShape& a, const WorldShape& b);

// When a and b overlap: the unit direction that pushes a out of b and how far it must go
bool Penetration(const WorldShape& a, const WorldShape& b, glm::vec3& normal, float& depth);

} // namespace velmoro
