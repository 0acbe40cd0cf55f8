#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace velmoro {

class PhysicsWorld;

enum class ForceMode {
    Force,            // newtons, spread over the next physics step: scaled by the step and the mass
    Impulse,          // newton-seconds, at once: scaled by the mass
    VelocityChange,   // metres per second, at once: the mass does not matter
};

// Moves its object under gravity and forces in each physics step, in world space. Its solid
// colliders (on the same object) land on every solid collider that is not on another moving body,
// slide with friction and come to rest. A resting body sleeps: it is no longer integrated, so its
// transform simply follows its parent. Cards that should ride on a turning table are therefore
// parented to the table. A sleeping body wakes on AddForce, SetVelocity, SetAngularVelocity,
// SetKinematic or WakeUp; nothing else wakes it (not even its support going away).
// A kinematic body is moved only by its transform. There is no torque: a body lands in the
// orientation it flies in (cards are thrown lying flat) and only its own spin is damped on contact.
// Awake bodies pass through each other.
class Rigidbody final : public Behaviour {
public:
    float mass = 1.0f;
    bool useGravity = true;
    float friction = 0.5f;   // sliding friction against whatever it lies on

    glm::vec3 velocity() const { return velocity_; }
    void SetVelocity(glm::vec3 v);
    // World axes, radians per second
    glm::vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(glm::vec3 w);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    // Ignored on a kinematic body
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const { return sleeping_; }
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(nlohmann::json& fields) const override;

private:
    friend class PhysicsWorld;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f};   // Force-mode pushes waiting for the next step
    bool kinematic_ = false;
    bool sleeping_ = false;
    int slowSteps_ = 0;       // consecutive steps resting and slow
};

} // namespace velmoro
