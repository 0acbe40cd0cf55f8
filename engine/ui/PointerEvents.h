#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace velmoro {

// One hit of a pointer raycast
struct RaycastResult {
    Ref<GameObject> gameObject;   // The graphic's object that was hit
    glm::vec2 screenPosition{0.0f};
    int sortingOrder = 0;         // Of its canvas
    bool isValid() const { return bool(gameObject); }
};

// What the event system tells a handler about the pointer (the first touch, or the mouse).
// Positions are screen pixels, origin bottom-left.
class PointerEventData {
public:
    int pointerId = 0;   // The finger
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};           // Movement since the last frame
    glm::vec2 pressPosition{0.0f};   // Where the pointer went down
    // The top-most raycast target under the pointer now (on end-drag: where the drag was let go)
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;      // The object of pointerCurrentRaycast
    Ref<GameObject> pointerPress;      // The object that took the press (its press handler)
    Ref<GameObject> rawPointerPress;   // The object hit by the press, handler or not
    Ref<GameObject> pointerDrag;       // The object being dragged (its drag handler)
    bool dragging = false;
    bool eligibleForClick = false;     // Cleared once a drag starts
    int clickCount = 0;

    // A handler that has dealt with the event can say so (nothing else reads it yet)
    void Use() { used_ = true; }
    bool used() const { return used_; }

private:
    bool used_ = false;
};

// Handler interfaces: a behaviour implements the ones it needs; the event system finds the handler
// on the object under the pointer or its nearest parent that has one (bubbling), and calls it only
// while the behaviour is active and enabled.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Sent to the object that took the press, wherever the pointer is lifted
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Press and release on the same object, without a drag in between
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // Each frame the pointer moves during a drag; eventData.delta is that frame's movement
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    // On release; pointerCurrentRaycast is what lies under the pointer then
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    // Sent to the object under the pointer when a drag is let go over it (before OnEndDrag)
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

} // namespace velmoro
