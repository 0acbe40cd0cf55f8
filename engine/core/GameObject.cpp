/*
 * Forwards object creation, switching, lookup and destruction to the runtime, which owns the
 * objects.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"

namespace velmoro {

GameObject::~GameObject() = default;

Ref<GameObject> GameObject::Create(std::string name, Transform* parent) {
    return Ref<GameObject>(Runtime::Get().NewObject(std::move(name), parent));
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // An object under a watched one may not be watched itself while it is inactive
    transform_->Changed(TransformChange::Tree);
    // The parent is told too, so that a watcher above learns of the switch.
    if (Transform* p = transform_->parent()) p->Changed(TransformChange::Tree);
    Runtime::Get().RefreshTree(*this, active);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // Both back pointers must be set before Register, which outside a build runs Awake and
    // OnEnable at once. The reference taken below outlives the move, because only the unique_ptr
    // moves.
    c->gameObject_ = this;
    c->transform_ = transform_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    Runtime::Get().Register(ref);
}

Ref<GameObject> GameObject::Find(const std::string& name) {
    // Scans in creation order, so among objects sharing a name the oldest active one wins.
    for (auto& g : Runtime::Get().objects())
        if (g->activeInHierarchy_ && !g->destroyQueued_ && g->name == name) return Ref<GameObject>(g.get());
    return {};
}

const std::vector<std::unique_ptr<GameObject>>& AllGameObjects() { return Runtime::Get().objects(); }

void Destroy(const Ref<GameObject>& object) {
    if (object) Runtime::Get().QueueDestroy(*object);
}
void Destroy(Component& component) { Runtime::Get().QueueDestroy(component); }
void DontDestroyOnLoad(const Ref<GameObject>& object) {
    if (object) Runtime::Get().MakePersistent(*object);
}

} // namespace velmoro
