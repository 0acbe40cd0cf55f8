#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace velmoro {

class Scene;

// A scene object: name, tag, active flag, one Transform and an ordered list of components.
// Created with GameObject::Create; owned by the runtime; freed at the end of the frame in which
// it is destroyed.
class GameObject final : public RoutineOwner {
public:
    // A new object under parent (or at the root of the scene being built / the active scene).
    // Its components get Awake/OnEnable at once, or when the scene or template build finishes.
    static Ref<GameObject> Create(std::string name, Transform* parent = nullptr);
    static Ref<GameObject> Create(std::string name, const Ref<GameObject>& parent) {
        return Create(std::move(name), parent ? &parent->transform() : nullptr);
    }

    std::string name;
    std::string tag = "Untagged";
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) static_cast<Behaviour*>(raw)->frameCalls_ = Behaviour::FrameCallsOf<T>();
        Attach(std::move(c));
        return Ref<T>(raw);
    }
    template <class T>
    Ref<T> GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return Ref<T>(t);
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.emplace_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        Ref<T> found;
        auto look = [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return !found;
        };
        Visit(includeInactive, look);
        return found;
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        auto collect = [&](const GameObject& g) {
            for (auto& c : g.components_)
                if (auto* t = ComponentCast<T>(c.get())) out.emplace_back(t);
            return true;
        };
        Visit(includeInactive, collect);
        return out;
    }
    template <class T>
    Ref<T> GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto r = t->gameObject().GetComponent<T>()) return r;
        return {};
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // An active object with this name in any loaded scene (the persistent one included)
    static Ref<GameObject> Find(const std::string& name);

    ~GameObject() override;

private:
    friend class Runtime;
    friend class Transform;
    GameObject() = default;
    void Attach(std::unique_ptr<Component> c);
    // Calls f on this object and its descendants, depth first, while f returns true. A template,
    // so the per-frame lookups call f directly rather than through a type-erased function.
    template <class F>
    bool Visit(bool includeInactive, F& f) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!f(*this)) return false;
        for (Transform* c : transform_->children())
            if (!c->gameObject().Visit(includeInactive, f)) return false;
        return true;
    }

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// End of this frame: the object (with its children) or the component is destroyed
void Destroy(const Ref<GameObject>& object);
void Destroy(Component& component);
// Moves a root object (with its children) to the scene that survives every load
void DontDestroyOnLoad(const Ref<GameObject>& object);

// Every component of type T in the loaded scenes, in creation order
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false);

// --- Component templates (need GameObject) ---
template <class T>
Ref<T> Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

// All live objects in creation order (engine use; the list changes only at the end of a frame
// and on creation)
const std::vector<std::unique_ptr<GameObject>>& AllGameObjects();

template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive) {
    std::vector<Ref<T>> out;
    for (auto& g : AllGameObjects()) {
        if (!includeInactive && !g->activeInHierarchy()) continue;
        for (auto& r : g->GetComponents<T>()) out.push_back(r);
    }
    return out;
}
template <class T>
Ref<T> FindObjectOfType(bool includeInactive) {
    for (auto& g : AllGameObjects()) {
        if (!includeInactive && !g->activeInHierarchy()) continue;
        if (auto r = g->GetComponent<T>()) return r;
    }
    return {};
}

} // namespace velmoro
