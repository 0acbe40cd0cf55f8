#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/ColliderPointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace velmoro {

// A UI element that follows the finger while dragged: see-through (60 %) and letting the pointer
// through to what lies under it, then back in its place when let go
class DraggableUI : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static constexpr float kDragAlpha = 0.6f;

    glm::vec2 originalPosition{0.0f};
    Ref<RectTransform> rectTransform;
    Ref<CanvasGroup> canvasGroup;
    Ref<Canvas> canvas;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    void Awake() override;
};

// An object in the world dragged by the pointer on its collider, in the plane facing the camera
class DraggableObject : public Behaviour, public IColliderPointerHandler {
public:
    bool isDragging = false;
    glm::vec3 offset{0.0f};
    float zCoordinate = 0.0f;
    glm::vec3 startPosition{0.0f};

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

protected:
    glm::vec3 GetMouseWorldPos() const;
};

} // namespace velmoro
