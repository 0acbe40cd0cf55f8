#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace velmoro {

// What a ray hit first
struct RaycastHit {
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    float distance = 0.0f;   // from the ray's origin, along its direction
};

// The physics world. Each fixed step, after FixedUpdate: bodies move (gravity, forces, landing,
// friction, sleep), then every pair of colliders of which at least one is a trigger and that
// overlaps now but did not in the last step gets OnTriggerEnter on both objects. Overlaps are
// sampled once per step; nothing is swept, so a pair can be missed only when one side moves
// farther in a step than both are deep along the motion (a runner at 10 m/s moves 0.2 m a step).
class Physics {
public:
    static glm::vec3 gravity();

    // Every enabled collider on an active object (triggers included) that the sphere touches, in
    // creation order. Reads the transforms as they are now: O(colliders)
    static std::vector<Ref<Collider>> OverlapSphere(glm::vec3 center, float radius);

    // The nearest enabled collider on an active object (triggers included) that the ray from origin
    // along direction (any length but zero) meets within maxDistance; a ray that starts inside a
    // collider hits it at distance 0. Reads the transforms as they are now: O(colliders)
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());

    // One physics step of dt seconds. The runtime runs it inside each fixed step; benchmarks and
    // tools may call it directly
    static void Simulate(float dt);
};

} // namespace velmoro
