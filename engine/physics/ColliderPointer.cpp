/*
 * Turns the state of mouse button 0 into press, drag and release calls on the object under the
 * pointer. Process keeps the pressed object in one static Ref, which carries a press over to later
 * calls, and Send passes each event to that object's handlers.
 */
#include "engine/physics/ColliderPointer.h"

#include <vector>

#include "engine/anim/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace velmoro {

namespace {

Ref<GameObject>& Pressed() {
    static Ref<GameObject> pressed;
    return pressed;
}

// The handlers on the object, held by Ref so that one handler destroying another is harmless
std::vector<Ref<Behaviour>> Handlers(const GameObject& object) {
    std::vector<Ref<Behaviour>> out;
    for (const auto& c : object.components())
        if (auto* b = KindCast<Behaviour>(c.get()); b && ComponentCast<IColliderPointerHandler>(b))
            out.emplace_back(b);
    return out;
}

template <class Call>
void Send(const GameObject& object, Call call) {
    // The enabled test comes just before each call, so a handler that an earlier one switched off
    // is passed over.
    for (const auto& b : Handlers(object))
        if (b && b->isActiveAndEnabled()) call(*ComponentCast<IColliderPointerHandler>(b.get()));
}

} // namespace

Ref<GameObject> ColliderPointer::pressed() { return Pressed(); }

void ColliderPointer::Process() {
    Ref<GameObject>& pressed = Pressed();
    if (Input::GetMouseButtonDown(0)) {
        // Cleared before the raycast, so a press that hits nothing leaves no earlier object to
        // drag.
        pressed.Reset();
        if (auto camera = Camera::main()) {
            const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
            RaycastHit hit;
            if (Physics::Raycast(ray.origin, ray.direction, hit, camera->farClipPlane)) {
                pressed = Ref<GameObject>(hit.collider->gameObject());
                Send(*pressed, [](IColliderPointerHandler& h) { h.OnMouseDown(); });
            }
        }
        return;
    }
    if (!pressed) return;
    if (Input::GetMouseButton(0)) {
        Send(*pressed, [](IColliderPointerHandler& h) { h.OnMouseDrag(); });
    } else {
        // The shared Ref is emptied before OnMouseUp goes out, so a handler that asks pressed()
        // finds nothing held.
        Ref<GameObject> released = pressed;
        pressed.Reset();
        if (released) Send(*released, [](IColliderPointerHandler& h) { h.OnMouseUp(); });
    }
}

void ColliderPointer::Reset() { Pressed().Reset(); }

} // namespace velmoro
