#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/WorldShape.h"

namespace velmoro {

class Collider;
class Rigidbody;
class Transform;

// Engine-internal state behind Physics: the enabled colliders and bodies (raw pointers, dropped in
// their OnDisable, which the runtime calls before any component is freed; a runtime reset drops
// them all) and the trigger overlaps of the last step.
class PhysicsWorld {
public:
    static constexpr float kMinMass = 1e-4f;

    // Installs the physics and reset hooks on first use
    static PhysicsWorld& Get();

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);

    void Step(float dt);
    std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius);
    // The nearest collider the ray meets within maxDistance (direction of unit length), or null
    Collider* Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, float& distance);

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

private:
    // A pair of colliders by creation order (lo < hi): stable across steps and never reused
    struct Pair {
        uint64_t lo, hi;
        Collider* a;
        Collider* b;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    };

    PhysicsWorld();
    void Reset();
    const Pose& ParentPose(const Transform& t);
    void ForgetParentPoses();
    void UpdateShapes();
    void MoveBody(Rigidbody& body, float dt);
    void SortForSweep();
    void FindOverlaps();
    void ReportNewOverlaps();

    // Enabled colliders, kept sorted by their bounds' low end on sweepAxis_ (insertion sort: the
    // order barely changes between steps, so keeping it sorted is O(n))
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    int sweepAxis_ = 0;
    std::vector<Pair> overlaps_;   // trigger overlaps of the last step, sorted
    // Scratch, kept to avoid allocating each step
    std::vector<Pair> current_;
    std::vector<Pair> entered_;
    std::vector<Collider*> solids_;
    std::vector<Collider*> ground_;
    std::vector<const Transform*> moved_;
    // The parents' poses worked out in this step: few (only colliders that moved need theirs), so a
    // list searched in order, kept with its capacity from step to step
    std::vector<std::pair<const Transform*, Pose>> parentPoses_;
    const Transform* lastParent_ = nullptr;
    size_t lastParentIndex_ = 0;
};

} // namespace velmoro
