#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace velmoro {

class Canvas;
class Graphic;

// One graphic to paint, as the UI layout pass left it this frame
struct UiDrawItem {
    // Valid until the end of the frame (objects are destroyed only in the frame's last step);
    // the renderer reads the type's fields (Image sprite and fill, RawImage texture and uvRect,
    // TextLabel text) through it
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;   // Its root canvas
    // Lower-left, upper-left, upper-right, lower-right. Screen canvases: screen pixels, origin
    // bottom-left (z is 0); world canvases: world units
    std::array<glm::vec3, 4> corners{};
    float alpha = 1.0f;   // The graphic's colour alpha × every CanvasGroup above it
    bool worldSpace = false;
    int sortingOrder = 0;
    bool dimmed = false;   // The target graphic of a control that is not interactable
};

// Lays out every canvas (screen canvas placement and scale, grid layouts, anchors) and lists the
// graphics to paint: first those of world-space canvases (the renderer sorts them with the 3D
// scene), then those of screen-space canvases in ascending sortingOrder, each canvas in hierarchy
// order (a parent under its children, earlier siblings under later ones). Graphics whose alpha
// comes to 0 are left out. O(objects under canvases) per call; the list's storage is reused.
const std::vector<UiDrawItem>& UiDrawOrder();

// The layout alone (the event system runs it before its raycasts; code that moved UI and wants
// fresh rects at once can call it too)
void UiLayoutNow();

// Template-building helpers: a RectTransform that fills its parent, or a centred box
Ref<RectTransform> AddStretchedRect(const Ref<GameObject>& go);
Ref<RectTransform> AddBoxRect(const Ref<GameObject>& go, glm::vec2 position, glm::vec2 size);

} // namespace velmoro
