/*
 * Edits a body's motion state and registers the body with PhysicsWorld while it is enabled.
 * Velocity changes act at once, while Force-mode pushes add up in force_; both go through WakeUp,
 * so a sleeping body takes part again.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace velmoro {

void Rigidbody::SetVelocity(glm::vec3 v) {
    velocity_ = v;
    WakeUp();
}

void Rigidbody::SetAngularVelocity(glm::vec3 w) {
    angularVelocity_ = w;
    WakeUp();
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    WakeUp();
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    if (kinematic_) return;
    // kMinMass replaces any smaller mass, zero and negative ones included. With a mass of 2 above
    // that floor, an impulse of 6 changes the velocity by 3.
    const float invMass = 1.0f / std::max(mass, PhysicsWorld::kMinMass);
    switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Impulse: velocity_ += force * invMass; break;
    case ForceMode::VelocityChange: velocity_ += force; break;
    }
    WakeUp();
}

void Rigidbody::Sleep() {
    sleeping_ = true;
    // The pending force goes too, or a push from before the sleep would act after a later wake.
    velocity_ = angularVelocity_ = force_ = glm::vec3(0.0f);
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    slowSteps_ = 0;
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().Remove(*this); }

void Rigidbody::Inspect(nlohmann::json& f) const {
    Behaviour::Inspect(f);
    f["velocity"] = nlohmann::json::array({velocity_.x, velocity_.y, velocity_.z});
    f["isKinematic"] = kinematic_;
    f["sleeping"] = sleeping_;
}

} // namespace velmoro
