#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace velmoro {

class GameObject;
class Transform;
class Collider;

// Something attached to a GameObject. Owned by its object; destroyed with it.
class Component : public RoutineOwner {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;

    // The type's name for the scene inspector ("GameManager")
    std::string TypeName() const;
    // Scene inspector: add this component's inspectable fields. Later components override it.
    virtual void Inspect(nlohmann::json& fields) const;

    uint64_t creationOrder() const { return order_; }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
    uint64_t order_ = 0;
};

// A component the runtime calls at fixed moments (DESIGN.md §2 frame order). All callbacks are
// optional. Awake runs once, when the object is first active in the hierarchy; OnEnable/OnDisable
// follow `enabled && activeInHierarchy`; Start runs once, before the first Update.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return onEnabled_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationPause(bool) {}

    // Runs at once up to its first wait; ends with this object (deactivated or destroyed)
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    void Inspect(nlohmann::json& fields) const override;

private:
    friend class Runtime;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnabled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

} // namespace velmoro
