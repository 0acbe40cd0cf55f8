#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/WorldShape.h"

namespace velmoro {

class PhysicsWorld;

// A volume that takes part in physics while it is enabled and its object is active. A trigger
// reports new overlaps with any other collider (OnTriggerEnter on every enabled behaviour of both
// objects) and never blocks; a solid collider without a moving body is ground that thrown cards
// land on. Colliders on one object never report each other.
class Collider : public Behaviour {
public:
    static constexpr Kind kKind = kColliderKind;
    Collider() { AddKind(kKind); }
    bool isTrigger = false;
    glm::vec3 center{0.0f};   // in the object's local space

    // The volume in world space now, from the transform (not the last physics step)
    WorldShape worldShape() const { return ComputeShape(Pose::World(transform())); }

    // Joining and leaving the physics world follows enabled && activeInHierarchy; a collider that
    // leaves forgets its overlaps, so coming back inside something reports it again
    void OnEnable() final;
    void OnDisable() final;

    void Inspect(nlohmann::json& fields) const override;

protected:
    virtual WorldShape ComputeShape(const Pose& world) const = 0;
    // The shape's own dimensions (box size, sphere radius): part of what the step's shape is
    // built from
    virtual glm::vec3 dimensions() const = 0;

private:
    friend class PhysicsWorld;
    WorldShape shape_;      // as of the current physics step
    bool moving_ = false;   // on an awake, simulated body in the current step
    // What shape_ was built from: a track piece that did not move keeps its shape (most of the
    // colliders in a run, every step)
    bool built_ = false;
    uint64_t builtVersion_ = 0;   // the transform's worldVersion() then
    Pose builtParent_, builtLocal_;
    glm::vec3 builtCenter_{0.0f}, builtDimensions_{0.0f};
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};

    void Inspect(nlohmann::json& fields) const override;

protected:
    WorldShape ComputeShape(const Pose& world) const override { return WorldShape::Box(world, center, size); }
    glm::vec3 dimensions() const override { return size; }
};

// Scales with the largest axis of the object's lossy scale
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    void Inspect(nlohmann::json& fields) const override;

protected:
    WorldShape ComputeShape(const Pose& world) const override { return WorldShape::Sphere(world, center, radius); }
    glm::vec3 dimensions() const override { return glm::vec3(radius); }
};

} // namespace velmoro
