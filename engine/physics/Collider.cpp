/*
 * Ties a collider's enabled state to its entry in the physics world and writes its fields as JSON,
 * each shape adding its dimensions to what the base wrote.
 */
#include "engine/physics/Collider.h"

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace velmoro {

// Add skips a collider already listed, so a second call leaves one entry.
void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(*this); }

void Collider::Inspect(nlohmann::json& f) const {
    Behaviour::Inspect(f);
    f["isTrigger"] = isTrigger;
    f["center"] = nlohmann::json::array({center.x, center.y, center.z});
}

void BoxCollider::Inspect(nlohmann::json& f) const {
    Collider::Inspect(f);
    f["size"] = nlohmann::json::array({size.x, size.y, size.z});
}

void SphereCollider::Inspect(nlohmann::json& f) const {
    Collider::Inspect(f);
    f["radius"] = radius;
}

} // namespace velmoro
