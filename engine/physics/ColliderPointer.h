#pragma once
#include "engine/core/Ref.h"

namespace velmoro {

class GameObject;

// Pointer presses on objects in the world. A behaviour on an object with a collider implements
// this to hear the pointer (the first touch, or the mouse) pressing, dragging and releasing over
// that collider. The press goes to the nearest collider under the pointer, seen through the main
// camera; while the pointer stays down, every frame sends OnMouseDrag to the pressed object, and
// the release sends OnMouseUp to it, wherever the pointer is then. Only active and enabled
// behaviours are called.
class IColliderPointerHandler {
public:
    virtual ~IColliderPointerHandler() = default;
    virtual void OnMouseDown() = 0;
    virtual void OnMouseDrag() = 0;
    virtual void OnMouseUp() = 0;
};

class ColliderPointer {
public:
    // The object the pointer pressed, while it is held
    static Ref<GameObject> pressed();
    // This frame's press, drag or release (the frame loop's UI step calls it)
    static void Process();
    static void Reset();
};

} // namespace velmoro
