#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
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
    Transform& transform() const { return *transform_; }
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

    // The kinds the engine's per-frame passes look for, each set by its class's constructor, so a
    // pass tells them apart without a dynamic_cast (KindCast below)
    enum Kind : uint16_t {
        kBehaviourKind = 1,
        kColliderKind = 2,
        kMeshRendererKind = 4,
        kSpriteRendererKind = 8,
        kParticleSystemKind = 16,
        kSplinePathKind = 32,
        kTextLabelKind = 64,
        kRawImageKind = 128,
        kImageKind = 256,
    };
    bool Is(Kind kind) const { return (kinds_ & kind) != 0; }

protected:
    void AddKind(Kind kind) { kinds_ = static_cast<uint16_t>(kinds_ | kind); }

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;   // its object's (kept here: read on every frame path)
    uint64_t order_ = 0;
    uint16_t kinds_ = 0;
};

// c as a T when it is one: T is one of the kinds above and declares its own kKind
template <class T>
T* KindCast(Component* c) {
    return c && c->Is(T::kKind) ? static_cast<T*>(c) : nullptr;
}
template <class T>
const T* KindCast(const Component* c) {
    return c && c->Is(T::kKind) ? static_cast<const T*>(c) : nullptr;
}

namespace cast_detail {
// Whether a class is a T, remembered per class (the address of its type_info), so a lookup by type
// costs a dynamic_cast once per pair of classes rather than once per component per call. Direct
// mapped: two classes that meet in a slot take turns, which costs a cast, never a wrong answer
struct IsAMemo {
    static constexpr size_t kSlots = 64;
    const std::type_info* type[kSlots];
    bool is[kSlots];
};
template <class T>
bool IsA(const Component& c) {
    static thread_local IsAMemo memo;   // zero: every slot empty
    const std::type_info* t = &typeid(c);
    const size_t slot = (reinterpret_cast<uintptr_t>(t) >> 3) % IsAMemo::kSlots;
    if (memo.type[slot] == t) return memo.is[slot];
    const bool is = dynamic_cast<const T*>(&c) != nullptr;
    memo.type[slot] = t;
    memo.is[slot] = is;
    return is;
}
} // namespace cast_detail

// c as a T (a component class or an interface a component implements), or null: GetComponent's
// test, without a dynamic_cast on the way once both classes have met
template <class T>
T* ComponentCast(Component* c) {
    if (!c || !cast_detail::IsA<T>(*c)) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);   // an interface: only for the component that has it
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

// A component the runtime calls at fixed moments (DESIGN.md §2 frame order). All callbacks are
// optional. Awake runs once, when the object is first active in the hierarchy; OnEnable/OnDisable
// follow `enabled && activeInHierarchy`; Start runs once, before the first Update.
class Behaviour : public Component {
public:
    static constexpr Kind kKind = kBehaviourKind;
    Behaviour() { AddKind(kKind); }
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

    // The per-frame callbacks a behaviour's class overrides; the runtime calls only those
    enum FrameCall : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllFrameCalls = 7 };
    template <class T>
    static constexpr uint8_t FrameCallsOf();

private:
    friend class Runtime;
    friend class GameObject;
    uint8_t frameCalls_ = kAllFrameCalls;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnabled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

// A callback counts as overridden unless T's name for it is Behaviour's own empty one; one that
// cannot be named from here (declared private or protected in T) is called, to be safe
template <class T>
constexpr uint8_t Behaviour::FrameCallsOf() {
    using Plain = void (Behaviour::*)();
    uint8_t calls = 0;
    if constexpr (!requires { &T::FixedUpdate; })
        calls |= kFixedUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>)
        calls |= kFixedUpdate;
    if constexpr (!requires { &T::Update; })
        calls |= kUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::Update), Plain>)
        calls |= kUpdate;
    if constexpr (!requires { &T::LateUpdate; })
        calls |= kLateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>)
        calls |= kLateUpdate;
    return calls;
}

} // namespace velmoro
