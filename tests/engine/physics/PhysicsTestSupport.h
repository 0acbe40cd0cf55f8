#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessHost.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"

namespace velmoro::test {

// A clean world with one fixed step per frame, so each Step() is one physics step
struct PhysicsHost : HeadlessHost {
    PhysicsHost() { SetFrameDt(Time::fixedDeltaTime()); }
};

// Records the objects it heard OnTriggerEnter about, in order
struct TriggerProbe : Behaviour {
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.name()); }
};

inline Ref<GameObject> Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger,
                           Transform* parent = nullptr) {
    auto go = GameObject::Create(name, parent);
    go->transform().SetPosition(position);
    auto box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
}

} // namespace velmoro::test
